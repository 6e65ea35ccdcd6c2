/*
 * Parses the lines of the update list and decides whether an entry needs fetching. ParseLine
 * splits a line with Fields, filters its name through SafeName and normalises the hash;
 * NewerVersion then compares the entry with the installed version, obtained through a callback.
 * Input that does not fit gives an empty result, not an error, so callers can skip such lines.
 */
#include "updater/UpdateList.h"

#include "core/TextCase.h"
#include "core/TextNumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace UpdateList {

std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    for (const std::string_view field : SplitText(line, ','))
        fields.emplace_back(TrimBlanks(field));
    return fields;
}

bool SafeName(std::string_view name) {
    // No drive, and nothing a file name cannot hold (wildcards would match other files).
    if (name.empty() || name.front() == '\\' || name.front() == '/' ||
        name.find_first_of(":*?<>|\"") != std::string_view::npos)
        return false;
    // Checked on the whole name: trimming a part below would hide a tab at its ends.
    if (std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < ' '; }))
        return false;
    size_t start = 0;
    for (;;) {
        const size_t sep = name.find_first_of("\\/", start);
        // Without a further separator sep is npos, and the huge length is cut by substr to the
        // rest of the name. Trimming makes " .. " count as "..".
        const std::string_view part = TrimBlanks(name.substr(start, sep - start));
        // Refused at every level, so "a\..\..\b" cannot climb out of the folder, while "a..b" is
        // an ordinary name.
        if (part == "..")
            return false;
        // The last part must name a file, so "folder\" with nothing after the separator is
        // refused.
        if (sep == std::string_view::npos)
            return !part.empty() && part != "."; // "." would name the folder itself
        start = sep + 1;
    }
}

std::optional<uint64_t> Serial(std::string_view firstLine) {
    if (!firstLine.starts_with(kSerialPrefix))
        return std::nullopt;
    const std::string_view digits = firstLine.substr(kSerialPrefix.size());
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole rest of the line must be digits that fit 64 bits; "12x" stops before the end and
    // gives nothing.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        digits.front() == '+' || digits.front() == '-')
        return std::nullopt;
    return value;
}

std::optional<std::string> Sha256Field(std::string_view field) {
    if (field.size() != 64)
        return std::nullopt;
    std::string hex;
    hex.reserve(64);
    for (char c : field) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        // Lowercase, like the digests UpdateCrypto produces, so the two can be compared as plain
        // strings.
        hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return hex;
}

std::optional<UpdateEntry> ParseLine(std::string_view line) {
    line = TrimBlanks(line);
    // An apostrophe at the start marks a comment line.
    if (line.size() <= 3 || line.front() == '\'')
        return std::nullopt;
    std::vector<std::string> fields = Fields(line);
    if (fields.size() < 3 || !SafeName(fields[0]))
        return std::nullopt;
    UpdateEntry entry{std::move(fields[0]), std::move(fields[1]), std::move(fields[2]), {}};
    // The hash is optional here: a missing fourth field and one that is not 64 hex digits both
    // leave sha256 empty, and the entry is still returned.
    if (fields.size() > 3)
        entry.sha256 = Sha256Field(fields[3]).value_or(std::string());
    return entry;
}

bool IsProgram(std::string_view name) {
    const std::string_view program = ".exe";
    // The length check keeps the subtraction from wrapping below zero for short names.
    return name.size() >= program.size() &&
           EqualsNoCase(name.substr(name.size() - program.size()), program);
}

std::optional<int32_t> NewerVersion(const UpdateEntry& entry, const RegisteredVersion& registered) {
    const std::string& name = entry.name;
    int32_t installed = TextToLong(registered(name));
    // A program may be registered without its extension, so a result of 0 is tried again up to the
    // first dot: "Tool.exe" is looked up as "Tool".
    if (installed == 0 && IsProgram(name))
        installed = TextToLong(registered(name.substr(0, name.find('.'))));
    const int32_t listed = TextToLong(entry.version);
    // Up to 100, an entry only updates what is installed: listed 7 gives nothing for installed 0
    // or 7, and 7 for installed 5. Above 100 it is fetched even when not installed: listed 105
    // with installed 5 passes, as 5 is below 105, and returns 5.
    if ((listed <= 100 && installed < 1) || installed >= listed)
        return std::nullopt;
    // Compared as listed, recorded less 100: such an entry is fetched on every run.
    return listed > 100 ? listed - 100 : listed;
}

} // namespace UpdateList
