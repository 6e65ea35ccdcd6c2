#pragma once
// Whole-text wildcard comparison, letters compared without regard to case:
// "*" any run (also none), "?" any one character, "#" any one digit, "[a-c]" any one
// character of a list or range, "[!a-c]" any one character not in it. An unclosed "["
// stands for itself, "[]" for nothing at all.
#include <string_view>

bool PatternMatch(std::string_view text, std::string_view pattern);

// Windows-1252 letters folded to lower case.
unsigned char FoldCase(unsigned char c);
// Whole texts equal without regard to case, as the pattern match compares letters.
bool EqualsNoCase(std::string_view a, std::string_view b);
