#pragma once
// The lines of the update list "updates.txt": name, version, description and, for
// lists that are signed, the file's SHA-256 in hex as a fourth field.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UpdateEntry {
    std::string name;        // on the server, in the program folder, and the setting key
    std::string version;     // as listed; read as a number where it is compared
    std::string description; // shown while the file is fetched
    std::string sha256;      // lowercase hex, empty when the line lists none or a bad one
};

namespace UpdateList {

// The entry of a line, or nothing when the line is to be ignored: 3 characters or
// fewer once trimmed, a comment ("'"), fewer than three fields, or a name that would
// leave the program folder.
std::optional<UpdateEntry> ParseLine(std::string_view line);

// A name of a file inside the program folder: not empty, not absolute, no drive, no
// ".." part (with "\" or "/" as the separator), not ending in a "." part, and no
// wildcard or other character that file names cannot hold.
bool SafeName(std::string_view name);

// True for a program file, whose name ends in ".exe" (letters without regard to case).
bool IsProgram(std::string_view name);

// 64 hex digits, returned in lowercase; nothing otherwise.
std::optional<std::string> Sha256Field(std::string_view field);

// The serial number a signed list carries in its first line, "'serial " and the number
// in decimal; it grows with every list the publisher signs. Being a comment, the line is
// passed over by the line rules. Nothing when the line is not such a line.
inline constexpr std::string_view kSerialPrefix = "'serial ";
std::optional<uint64_t> Serial(std::string_view firstLine);

// Which entries are installed. `registered` gives the version stored under a key of
// "Updater" / "Files", "0" when there is none. The result is the version to record once
// the entry's file is installed, or nothing when the file is not to be fetched: the
// registered version is as new, or the file was never registered and the entry does not
// ask for it with a version above 100 (version + 100, installed even where nothing is
// registered). A program file not registered under its own name is compared with the key
// of its name before the first "." ("FragWatch.exe" with "FragWatch"), under which the
// programs register themselves. A version or registered value that is not a whole number
// throws PlatformError (13, or 6 when it does not fit).
using RegisteredVersion = std::function<std::string(const std::string& key)>;
std::optional<int32_t> NewerVersion(const UpdateEntry& entry, const RegisteredVersion& registered);

// The fields of a line split at every ",", each trimmed.
std::vector<std::string> Fields(std::string_view line);

} // namespace UpdateList
