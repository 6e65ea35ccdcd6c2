/*
 * Reads and writes INI sections and settings by loading the file into an IniFile on each call and
 * saving it after a change; no IniFile is kept between calls. Section names and lines are joined
 * with zero characters, put through Deliver and split again, and SettingLoad passes its value
 * through Deliver too, so resultBuffer_ holds the last text read that way. SectionEnum,
 * SectionExists, SectionWrite and SettingLoad catch exceptions from loading; the other methods let
 * them through.
 */
#include "launcher/c_ini.h"

#include "core/TextCase.h"
#include "launcher/IniFile.h"

#include <cctype>
#include <limits>

namespace {
// Ends each item with a zero: "a" and "b" give four characters. No items give an empty text, which
// splitZero turns back into no items.
std::string joinZero(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += item;
        text += '\0';
    }
    return text;
}

// The pieces between zero characters, each ended by one; an empty text gives none.
std::vector<std::string> splitZero(std::string_view text) {
    const std::vector<std::string_view> pieces = SplitText(text, '\0', SplitMode::Ended);
    return {pieces.begin(), pieces.end()};
}

// Leading blanks, a sign and the digits after it, as a whole number; 0 without digits.
int32_t leadingLong(const std::string& text) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+')
        ++i;
    int64_t value = 0;
    // Stops at the first character that is no digit: "12abc" gives 12 and "#EmptyString" gives 0.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Leaves the loop long before int64_t could overflow. 4294967295 still passes this test
        // and comes out as -1.
        if (value > std::numeric_limits<uint32_t>::max())
            break;
    }
    // The platform keeps the low 32 bits of what it read.
    return static_cast<int32_t>(static_cast<uint32_t>(negative ? -value : value));
}
} // namespace

const std::string& c_ini::Deliver(const std::string& text, int32_t room) {
    // With room 2, a text of 5093 fits the first 5096, while one of 5094 reaches the limit and
    // grows the buffer to 10192.
    while (static_cast<int64_t>(text.size()) + room >= bufferSize_)
        bufferSize_ += BufferStep;
    // Filling with zeros first clears the earlier result, so a shorter text has no remains behind
    // it.
    resultBuffer_.assign(static_cast<size_t>(bufferSize_), '\0');
    resultBuffer_.replace(0, text.size(), text);
    return text;
}

bool c_ini::SectionDelete(const std::string& sPathFileName, const std::string& sSectionName) {
    IniFile ini = IniFile::Load(sPathFileName);
    ini.RemoveSection(sSectionName);
    return ini.Save(sPathFileName);
}

void c_ini::SectionEnum(const std::string& sPathFileName,
                        std::vector<std::string>& asSectionNames) {
    std::vector<std::string> names;
    try {
        names = IniFile::Load(sPathFileName).SectionNames();
    } catch (...) {
        return; // goes on as with a file without sections
    }
    if (!names.empty())
        asSectionNames = splitZero(Deliver(joinZero(names), 2));
}

bool c_ini::SectionExists(const std::string& sPathFileName, const std::string& sSectionName) {
    try {
        for (const std::string& name : IniFile::Load(sPathFileName).SectionNames())
            if (EqualsNoCase(name, sSectionName))
                return true;
    } catch (...) {
    }
    return false;
}

void c_ini::SectionLoad(std::vector<std::string>& asResults, const std::string& sPathFileName,
                        const std::string& sSectionName) {
    const IniFile ini = IniFile::Load(sPathFileName);
    asResults = splitZero(Deliver(joinZero(ini.SectionLines(sSectionName)), 2));
}

void c_ini::SectionLoad(std::vector<IniEntry>& asResults, const std::string& sPathFileName,
                        const std::string& sSectionName) {
    std::vector<std::string> lines;
    SectionLoad(lines, sPathFileName, sSectionName);
    asResults.clear();
    for (const std::string& line : lines) {
        // Only the first "=" splits: "a = b=c" gives the key "a" and the value "b=c".
        const size_t eq = line.find('=');
        const std::string_view entry = line;
        if (eq == std::string::npos)
            asResults.push_back({std::string(TrimBlanks(entry)), {}});
        else
            asResults.push_back({std::string(TrimBlanks(entry.substr(0, eq))),
                                 std::string(TrimBlanks(entry.substr(eq + 1)))});
    }
}

bool c_ini::SectionWrite(const std::string& sPathFileName, const std::string& sSectionName,
                         const std::vector<std::string>& asValues) {
    try {
        IniFile ini = IniFile::Load(sPathFileName);
        ini.SetSection(sSectionName, asValues);
        // Save gives true on success but this method gives true on failure, hence the negation; an
        // exception counts as failure too.
        return !ini.Save(sPathFileName);
    } catch (...) {
        return true;
    }
}

std::string c_ini::SettingLoadLong(const std::string& sSection, const std::string& sEntry,
                                   int32_t lDefault, const std::string& sPathFileName) {
    const auto value = IniFile::Load(sPathFileName).Value(sSection, sEntry);
    // lDefault serves only a missing entry; one without a leading number gives 0.
    return std::to_string(value ? leadingLong(*value) : lDefault);
}

std::string c_ini::SettingLoad(const std::string& sSection, const std::string& sEntry,
                               const std::string& sDefault, const std::string& sPathFileName) {
    std::string value = sDefault;
    try {
        value = IniFile::Load(sPathFileName).Value(sSection, sEntry).value_or(sDefault);
    } catch (...) {
        return sDefault; // what it has: nothing was read
    }
    Deliver(value, 1);
    // The marker stands for an empty value and yields the default, whereas a value that is really
    // empty is returned as it is.
    if (EqualsNoCase(value, EmptyString))
        return sDefault;
    return value;
}

bool c_ini::SettingSave(const std::string& sSection, const std::string& sEntry,
                        const std::string& sValue, const std::string& sPathFileName) {
    IniFile ini = IniFile::Load(sPathFileName);
    ini.SetValue(sSection, sEntry, sValue.empty() ? std::string(EmptyString) : sValue);
    return !ini.Save(sPathFileName);
}
