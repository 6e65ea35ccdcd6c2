#pragma once
// The folder that holds the launcher's program file: Games.ini, Playdeck.ini, the skins and
// the Updater are addressed from it. A DOS path without a trailing backslash.
#include <string>

std::string LauncherFolder();
// Another folder in place of the program's own (tests, benchmarks); empty restores it.
void SetLauncherFolder(const std::string& folder);
// LauncherFolder() followed by "\" and name.
std::string LauncherFile(const std::string& name);
// A file the launcher writes (Playdeck.ini): in the state folder of its programs
// (StateFolder.h), followed by "\" and name.
std::string LauncherStateFile(const std::string& name);
