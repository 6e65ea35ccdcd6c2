#pragma once
// Where the programs keep the files they write: the server table, the list's rows, the
// launcher's selection, the launch batch file and the game's log, the Updater's list. They
// stay beside the programs when that folder is the user's (a per-user install). A package's
// folder belongs to the package manager, so there they go to the user's state folder, in
// the same formats.
#include <QString>

#include <string>

// The file a package puts beside its programs.
extern const char* const kPackageMarker;

// Whether the programs in programFolder (a DOS path) came in a package: then the package
// manager updates them, not the Updater.
bool IsPackagedInstall(const std::string& programFolder);

// $XDG_STATE_HOME/FragSuite, by default ~/.local/state/FragSuite; a native path.
QString UserStateFolder();

// The folder, a DOS path without a trailing backslash, for the state files of the programs
// in programFolder: programFolder itself, unless it came in a package or the user cannot
// write it; then the user's state folder, made when missing. The first time it is made, the
// state a per-user install kept in ~/.local/lib/fragwatch-suite is copied in, and that is
// said on standard error in one line.
std::string StateFolder(const std::string& programFolder);
