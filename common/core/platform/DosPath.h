#pragma once
// The programs address files with DOS-style paths ("Z:\opt\game\slist.txt"). On POSIX
// drive Z: is the root and other letters follow the Wine prefix's dosdevices folder.
#include <QString>

#include <string>

// The native path for a DOS path. A component that does not exist exactly is matched
// without regard to case, as on Windows; components with wildcards stay as written.
QString NativePath(const std::string& dosPath);
// The DOS path for a native path ("/opt/x" becomes "Z:\opt\x").
std::string DosPath(const QString& nativePath);
// The Wine prefix in use: $WINEPREFIX, else ~/.wine.
QString WinePrefix();
// The program's own folder as a DOS path, without a trailing backslash.
std::string AppPath();
