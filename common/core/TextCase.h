#pragma once
// The core's small rules over 8-bit text: letters compared without regard to case in the
// programs' code page, blanks around a text, and a text cut into parts at a separator.
#include <string_view>
#include <vector>

// Windows-1252 letters folded to lower case.
unsigned char FoldCase(unsigned char c);
// Whole texts equal without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);
// Whether part occurs in text without regard to case.
bool ContainsNoCase(std::string_view text, std::string_view part);

// The text without the blanks (spaces and tabs) at its start and end. Every format the
// programs read means both by a blank: a tab at either end is layout, never content.
std::string_view TrimBlanks(std::string_view text);

enum class SplitMode {
    // Every separator stands between two parts: n separators give n + 1 parts, so an
    // empty text is one empty part and a separator at the end gives a last, empty part.
    Between,
    // Every part ends in a separator, the last one may lack it: an empty text has no
    // part and a separator at the end closes the last part.
    Ended,
};
// The parts of text at every separator, as views into text.
std::vector<std::string_view> SplitText(std::string_view text, char separator,
                                        SplitMode mode = SplitMode::Between);
// The lines of a text: each ends in LF, a CR before the LF is no part of it, a last line
// may lack its LF.
std::vector<std::string_view> TextLines(std::string_view text);
