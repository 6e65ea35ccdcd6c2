#pragma once
// Directory entries addressed by DOS paths. Every failure throws PlatformError with the
// classic runtime number (53 file not found, 76 path not found, 70 permission denied,
// 75 path/file access error, 52 bad file name, 61 disk full, 68 device unavailable).
#include "core/platform/PlatformError.h"

#include <QString>

#include <optional>
#include <string>

// True when at least one entry of any kind (file, folder, link, hidden or not) matches
// path. Its last component may hold "*" and "?", matched without regard to case; a
// missing folder simply matches nothing.
bool PathExists(const std::string& path);
// Makes the entry a normal, writable one.
void ClearFileAttributes(const std::string& path);
// Deletes one file; a folder is refused.
void RemoveFile(const std::string& path);
// Renames or moves an entry; an existing target is refused (58), as on Windows. A change
// of letter case only is allowed.
void RenameFile(const std::string& from, const std::string& to);
// Puts a file in place of another in one step: the target is the old file or the new one,
// never anything between. A missing target is fine.
void ReplaceFile(const std::string& from, const std::string& to);

// Gives file, which is to take replaced's place, the permissions of replaced, so that a
// program stays runnable; with nothing to replace, a program gets the run bit wherever it
// may be read. PlatformError when they cannot be set.
void TakePermissionsOf(const std::string& file, const std::string& replaced, bool program);

// Makes nativeFolder (and what is missing above it) a folder of this user's alone: a real
// folder, not a link, owned by the user, closed to everybody else (0700). Empty when it is,
// else why not ("cannot be made", "is no folder", "belongs to another user", ...).
std::string OwnPrivateFolder(const QString& nativeFolder);

// The bytes of a whole file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// The native path of a DOS path that names one entry: no wildcards, no characters that DOS
// names cannot hold, an existing drive. PlatformError 52 or 68 otherwise.
QString NativeEntryPath(const std::string& path);
// The runtime error for a failed system call on nativePath (errno value err).
PlatformError SystemError(int err, const QString& nativePath);
