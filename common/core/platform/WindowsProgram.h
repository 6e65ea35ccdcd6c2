#pragma once
// Windows programs on POSIX: an image that begins with "MZ" runs through wine when wine is
// installed. The one rule for every way the programs start another.
#include <QFileInfo>
#include <QString>
#include <QStringList>

bool IsWindowsImage(const QString& nativePath);

// The command that runs an existing file with its arguments: wine and the file for a
// Windows image, else the file itself. PlatformError 48 when the image needs wine and none
// is installed, 70 when the file is neither a Windows image nor executable.
QStringList RunnableCommand(const QFileInfo& program, const QStringList& arguments);
