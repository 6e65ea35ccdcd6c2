#pragma once
// Letters compared without regard to case, in the programs' 8-bit code page, and blanks
// around a text.
#include <string_view>

// Windows-1252 letters folded to lower case.
unsigned char FoldCase(unsigned char c);
// Whole texts equal without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);
// Whether part occurs in text without regard to case.
bool ContainsNoCase(std::string_view text, std::string_view part);
// The text without the blanks (spaces) at its start and end.
std::string_view TrimBlanks(std::string_view text);
