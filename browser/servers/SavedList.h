#pragma once
// A list the browser keeps in its settings: one entry a numbered key ("1" the first) in
// a section of its own, read and written as a whole. Entries are checked one by one as
// they are read, so a damaged or hostile one is refused and the others stay.
#include <functional>
#include <string>
#include <vector>

struct SettingFamily;

namespace SavedList {

// Why a value is refused; empty when it is taken.
using Check = std::function<std::string(const std::string& value)>;

// The list's values in the order of their numbers, each passed by check, at most limit of
// them. Every refusal adds one line to refused, which names the list's section.
std::vector<std::string> Read(const SettingFamily& list, size_t limit, const Check& check,
                              std::vector<std::string>& refused);
// check, and beside it a refusal of every value whose key (keyOf) an earlier one had.
Check Once(Check check, std::function<std::string(const std::string& value)> keyOf);
// Replaces the list with values, numbered from 1.
void Write(const SettingFamily& list, const std::vector<std::string>& values);

// Checks shared by the lists.
// A name may hold no control character and at most kMaxName characters.
constexpr size_t kMaxName = 255;
std::string NameProblem(const std::string& name);
// A name as it may be kept: control characters become blanks, the length is cut.
std::string KeptName(std::string name);

} // namespace SavedList
