// The core's blank trimming and text splitting, which every reader of text shares.
#include "core/TextCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Copies the views into strings, so that the parts compare directly with the expected lists.
std::vector<std::string> strings(const std::vector<std::string_view>& parts) {
    return {parts.begin(), parts.end()};
}
} // namespace

TEST(TextParts, TrimBlanksTakesSpacesAndTabsOffBothEnds) {
    struct Case {
        std::string_view text, trimmed;
    };
    // Carriage returns and line feeds are not blanks here, so the last text keeps them; tabs and
    // spaces inside a text stay as well.
    for (const Case& c : {Case{"", ""}, Case{" \t ", ""}, Case{"\t In>5 ", "In>5"},
                          Case{"a b", "a b"}, Case{" a\tb\t", "a\tb"}, Case{"\r\na\n", "\r\na\n"}})
        EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << c.text;
}

TEST(TextParts, SplitBetweenOrEndedBySeparators) {
    struct Case {
        std::string_view text;
        SplitMode mode;
        std::vector<std::string> parts;
    };
    // Between gives one part more than there are separators, so empty text is one empty part. With
    // Ended a final separator closes the last part and opens no new one: "a,,b," has three parts,
    // and empty text has none. A last part without its separator still counts.
    const Case cases[] = {
        {"", SplitMode::Between, {""}},
        {"a,,b,", SplitMode::Between, {"a", "", "b", ""}},
        {",", SplitMode::Between, {"", ""}},
        {"", SplitMode::Ended, {}},
        {"a,,b,", SplitMode::Ended, {"a", "", "b"}},
        {"a,b", SplitMode::Ended, {"a", "b"}},
        {",", SplitMode::Ended, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strings(SplitText(c.text, ',', c.mode)), c.parts)
            << c.text << (c.mode == SplitMode::Ended ? " ended" : " between");
}

TEST(TextParts, LinesEndInLfWithOrWithoutCr) {
    // One CR goes with the line end, also at the end of the text, where "c\r" gives "c". Other CRs
    // belong to the line: of the two before the LF below, one stays.
    EXPECT_EQ(strings(TextLines("a\r\nb\n\r\nc\r")), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(strings(TextLines("a\rb\r\r\n")), (std::vector<std::string>{"a\rb\r"}));
    EXPECT_TRUE(TextLines("").empty());
}
