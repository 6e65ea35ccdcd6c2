/*
 * Reads and writes a settings section as a numbered list and supplies checks for its values. Read
 * collects the keys that are numbers, sorts by them and passes the values through the caller's
 * check until the limit is reached, turning refusals into lines of text. Write numbers from 1
 * without gaps, so holes left by refused entries close at the next save. What KeptName returns
 * passes NameProblem.
 */
#include "browser/servers/SavedList.h"

#include "core/SettingKeys.h"
#include "core/platform/SettingsStore.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <unordered_set>

namespace SavedList {
namespace {
constexpr size_t kShownValue = 40; // of a refused value, in its message

// An entry number: decimal digits, from 1, without a leading zero.
bool entryNumber(const std::string& key, unsigned long& number) {
    // Without this, "1" and "01" would be the same entry number. Below, from_chars takes no sign
    // or blank and fails on overflow, and the end test refuses "3x".
    if (key.empty() || key.front() == '0')
        return false;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    return error == std::errc() && end == key.data() + key.size();
}

std::string shown(const std::string& value) {
    std::string text = KeptName(value.substr(0, kShownValue));
    return value.size() > kShownValue ? text + "..." : text;
}

bool isControl(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20, so the
    // letters of UTF-8 text would pass for control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}
} // namespace

Check Once(Check check, std::function<std::string(const std::string& value)> keyOf) {
    // Copying a std::function copies what it captured, so the set is held by pointer for all
    // copies to share. It is never emptied: each reading needs a fresh call of Once.
    auto seen = std::make_shared<std::unordered_set<std::string>>();
    return [check = std::move(check), keyOf = std::move(keyOf), seen](const std::string& value) {
        std::string problem = check(value);
        // The key is noted only for a value that passed, so a refused one does not block a later
        // good one with the same key.
        if (problem.empty() && !seen->insert(keyOf(value)).second)
            problem = "is there twice";
        return problem;
    };
}

std::vector<std::string> Read(const SettingFamily& list, size_t limit, const Check& check,
                              std::vector<std::string>& refused) {
    const std::string section = list.section;
    struct Entry {
        unsigned long number;
        std::string value;
    };
    std::vector<Entry> entries;
    for (auto& [key, value] : ReadSection(list)) {
        unsigned long number = 0;
        if (entryNumber(key, number))
            entries.push_back({number, std::move(value)});
        else
            refused.push_back(section + ": \"" + shown(key) + "\" is no entry number");
    }
    // Sorted as numbers, since as text "10" would come before "2".
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.number < b.number; });
    std::vector<std::string> values;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        // Only accepted values count towards the limit. With a limit of 20 and 25 good entries,
        // the loop stops at i = 20 and one line reports 5 beyond it; those 5 never reach check.
        if (values.size() == limit) {
            refused.push_back(section + ": " + std::to_string(entries.size() - i) +
                              " entries beyond the " + std::to_string(limit) + " kept");
            break;
        }
        const std::string problem = check(entry.value);
        if (problem.empty())
            values.push_back(entry.value);
        else
            refused.push_back(section + " " + std::to_string(entry.number) + ": \"" +
                              shown(entry.value) + "\" " + problem);
    }
    return values;
}

void Write(const SettingFamily& list, const std::vector<std::string>& values) {
    SettingsSection entries;
    entries.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        entries.emplace_back(std::to_string(i + 1), values[i]);
    WriteSection(list, entries);
}

std::string NameProblem(const std::string& name) {
    if (name.size() > kMaxName)
        return "is too long";
    if (std::any_of(name.begin(), name.end(), isControl))
        return "holds a control character";
    return {};
}

std::string KeptName(std::string name) {
    if (name.size() > kMaxName)
        name.resize(kMaxName);
    std::replace_if(name.begin(), name.end(), isControl, ' ');
    return name;
}

} // namespace SavedList
