#pragma once
// The suite's folder among the user's data ($XDG_DATA_HOME/FragSuite, by default
// ~/.local/share/FragSuite), for what belongs to the user and to no program folder.
#include <QString>

QString UserDataFolder();
// Makes the folder and any missing folder above it, each only the user may enter (0700);
// folders that exist stay as they are. Throws PlatformError when one cannot be made.
void MakePrivateFolder(const QString& nativeFolder);
