/*
 * Tries a wildcard matcher on whole texts: a table of text, pattern and expected answer runs as
 * one parameterised test per row, and a separate case guards against runaway backtracking.
 */
#include "browser/query/PatternMatch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {
struct Case {
    const char* text;
    const char* pattern;
    bool match;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failing row would print as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << '"' << c.text << "\" ~ \"" << c.pattern << '"';
}

class PatternMatchCases : public ::testing::TestWithParam<Case> {};

TEST_P(PatternMatchCases, MatchesWholeTextWithoutRegardToCase) {
    const Case& c = GetParam();
    EXPECT_EQ(PatternMatch(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PatternMatchCases,
    ::testing::Values(
        Case{"CTF", "*", true}, Case{"", "*", true}, Case{"", "", true}, Case{"x", "", false},
        Case{"", "?", false}, Case{"ctf", "CTF", true}, Case{"CTF", "ct", false},
        Case{"baseoa", "base*", true}, Case{"baseoa", "*oa", true}, Case{"baseoa", "*o*a*", true},
        Case{"baseoa", "b?seoa", true}, Case{"baseoa", "b?oa", false},
        Case{"q3dm17", "q3dm##", true}, Case{"q3dm1x", "q3dm##", false}, Case{"b", "[a-c]", true},
        Case{"B", "[a-c]", true}, Case{"d", "[a-c]", false}, Case{"d", "[!a-c]", true},
        Case{"b", "[!a-c]", false}, Case{"x", "[xyz]", true}, Case{"*", "[*]", true},
        Case{"a", "[*]", false}, Case{"-", "[a-]", true}, Case{"[", "[", true},
        Case{"[ab", "[ab", true}, Case{"ab", "a[]b", true}, Case{"\xC9t\xE9", "\xE9T\xC9", true},
        Case{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false}, Case{"1v1", "1v#", true},
        Case{"FFA", "[!C]*", true}, Case{"CTF", "[!C]*", false}));

TEST(PatternMatch, LongAdversarialPatternStaysFast) {
    // Each of the 200 stars could stop at thousands of places and the final b never fits, so a
    // matcher that tries every combination would hang here. No time is checked.
    const std::string text(20000, 'a');
    std::string pattern;
    for (int i = 0; i < 200; ++i)
        pattern += "*a";
    pattern += "b";
    EXPECT_FALSE(PatternMatch(text, pattern));
}
} // namespace
