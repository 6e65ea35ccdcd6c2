#pragma once
// The lines of the update list "updates.txt": name, version, description and, for
// lists that are signed, the file's SHA-256 in hex as a fourth field.
#include <cstdint>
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

// 64 hex digits, returned in lowercase; nothing otherwise.
std::optional<std::string> Sha256Field(std::string_view field);

// The serial number a signed list carries in its first line, "'serial " and the number
// in decimal; it grows with every list the publisher signs. Being a comment, the line is
// passed over by the line rules. Nothing when the line is not such a line.
inline constexpr std::string_view kSerialPrefix = "'serial ";
std::optional<uint64_t> Serial(std::string_view firstLine);

// The fields of a line split at every ",", each trimmed.
std::vector<std::string> Fields(std::string_view line);

} // namespace UpdateList
