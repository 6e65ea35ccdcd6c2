/*
 * Exercises a list of text lines whose fields are separated by backslashes, the last field being
 * the line's key. The tests build lists through Add, change them by index, by key or by sorting,
 * and compare the remaining lines or keys in order. The file tests pass lists through Save and
 * Load, then feed Load hand-written bytes to fix what it keeps and when it reports a problem.
 */
#include "browser/lines/PicListLines.h"

#include "core/platform/DosPath.h"
#include "tests/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> keysOf(const PicListLines& lines) {
    std::vector<std::string> keys;
    for (int32_t i = 0; i < lines.Count(); ++i)
        keys.push_back(lines.Key(i));
    return keys;
}

std::vector<std::string> textsOf(const PicListLines& lines) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < lines.Count(); ++i)
        texts.push_back(lines.Line(i));
    return texts;
}

// Keys each line with its starting position, so that keysOf after a sort shows directly where
// every line came from. The key also becomes the last field: "y" added second is stored as y\1.
PicListLines linesOf(const std::vector<std::string>& texts) {
    PicListLines lines;
    for (size_t i = 0; i < texts.size(); ++i)
        lines.Add(texts[i], std::to_string(i));
    return lines;
}
} // namespace

TEST(PicListLines, KeysAreTheTextAfterTheLastBackslash) {
    PicListLines lines;
    ASSERT_TRUE(lines.Add("a\\b", "k"));
    // Empty text and an empty key still store the separator, so this line is a single backslash
    // and can be found by the empty key.
    lines.Add("", "");
    lines.Add("Server\\27", "10.0.0.1:27960");
    EXPECT_EQ(textsOf(lines),
              (std::vector<std::string>{"a\\b\\k", "\\", "Server\\27\\10.0.0.1:27960"}));
    EXPECT_EQ(keysOf(lines), (std::vector<std::string>{"k", "", "10.0.0.1:27960"}));
    EXPECT_EQ(lines.Find("K"), 0);
    EXPECT_EQ(lines.Find(""), 1);
    EXPECT_EQ(lines.Find("none"), -1);
    // A failed Find gives -1, which Line answers with an empty text, so the result can be passed
    // on without a check.
    EXPECT_EQ(lines.Line(lines.Find("none")), "");
    // Index 3 is the first one past the three lines. SetLine must ignore such an index rather than
    // extend the list, which the count of 3 further down confirms.
    for (int32_t outside : {-1, 3, 32767}) {
        EXPECT_EQ(lines.Line(outside), "") << outside;
        EXPECT_EQ(lines.Key(outside), "") << outside;
        lines.SetLine(outside, "x");
    }
    // SetLine replaces the whole line and not just its text part, so the key changes with it.
    lines.SetLine(1, "whole\\new");
    EXPECT_EQ(lines.Key(1), "new");
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(PicListLines::KeyOf("no separator"), "no separator");
    // Empty fields are kept: three backslashes always make four fields, and an empty line is one
    // empty field.
    EXPECT_EQ(PicListLines::Split("a\\\\b\\"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(PicListLines::Split(""), (std::vector<std::string>{""}));

    lines.Clear();
    for (int32_t i = 0; i < PicListLines::MaxLines; ++i)
        lines.Add("x", std::to_string(i));
    // A full list turns the line down and stays as it was, which callers learn only from the
    // result.
    EXPECT_FALSE(lines.Add("one", "too many"));
    EXPECT_EQ(lines.Count(), PicListLines::MaxLines);
}

TEST(PicListLines, RemoveByKey) {
    struct Case {
        std::vector<std::string> keys;
        std::string removed;
        std::vector<std::string> left;
    };
    // Keys match in either letter case. In the first case K at index 1 goes and k moves into its
    // place, but the search continues at index 2 with b, so that k survives; the last k is then
    // removed. Of two matching neighbours one therefore stays.
    const Case cases[] = {
        {{"a", "K", "k", "b", "k"}, "k", {"a", "k", "b"}}, // the line moving up is passed over
        {{"k", "x", "k"}, "K", {"x"}},
        {{"k", "k"}, "k", {"k"}},
        {{"a", "b"}, "", {"a", "b"}},
        {{}, "a", {}},
    };
    for (const Case& c : cases) {
        PicListLines lines;
        for (const std::string& key : c.keys)
            lines.Add("cells", key);
        lines.RemoveByKey(c.removed);
        EXPECT_EQ(keysOf(lines), c.left) << c.removed;
    }
}

TEST(PicListLines, SortByAColumn) {
    using Order = PicListLines::SortOrder;
    struct Case {
        const char* what;
        std::vector<std::string> cells; // keyed 0, 1, ... in this order
        size_t column;
        Order order;
        std::vector<std::string> keys;
    };
    // Expected keys are the starting positions in sorted order. Number order puts shorter fields
    // first and compares equal lengths as text, so 9, 10 and 100 come out by value, while "3"
    // precedes "-5" and "-5" precedes "10". When the fields are equal the whole line decides, key
    // included: s\a\1 comes before s\b\0.
    const Case cases[] = {
        {"numbers by value", {"b\\100", "c\\9", "a\\10"}, 1, Order::Number, {"1", "2", "0"}},
        {"numbers as text", {"b\\100", "c\\9", "a\\10"}, 1, Order::Text, {"2", "0", "1"}},
        {"letter case ignored",
         {"beta", "Alpha", "alpha\\5", "gamma"},
         0,
         Order::Text,
         {"1", "2", "0", "3"}},
        {"a missing column sorts as empty", {"x\\2", "y", "z\\1"}, 1, Order::Text, {"1", "2", "0"}},
        {"equal fields: the whole line decides",
         {"s\\b", "s\\a", "s\\c"},
         0,
         Order::Text,
         {"1", "0", "2"}},
        {"lines differing in case alone keep their order",
         {"AB", "ab", "Ab"},
         0,
         Order::Text,
         {"0", "1", "2"}},
        {"past 25 characters length no longer counts",
         {std::string(30, '9'), std::string(26, '8'), "7"},
         0,
         Order::Number,
         {"2", "1", "0"}},
        {"a negative number is one character longer",
         {"-5", "3", "10"},
         0,
         Order::Number,
         {"1", "0", "2"}},
        {"the key column", {"a\\b", "b\\a"}, 2, Order::Text, {"0", "1"}},
        {"no lines", {}, 0, Order::Text, {}},
    };
    for (const Case& c : cases) {
        PicListLines lines = linesOf(c.cells);
        lines.Sort(c.column, c.order);
        EXPECT_EQ(keysOf(lines), c.keys) << c.what;
    }
}

// Gives each test its own temporary folder and an empty record of dialog messages. file() and
// native() name the same file in two forms: the DOS path that Load and Save take, and the host's
// path for writing raw bytes.
class PicListLinesFile : public ::testing::Test {
protected:
    std::string file(const char* name) const {
        return DosPath(dir.filePath(QString::fromLatin1(name)));
    }
    QString native(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(PicListLinesFile, SavedLinesLoadAsTheyWere) {
    // One cell contains the file's separator whole and another ends in its first two characters.
    // Both must come back unchanged and not be split into more lines.
    const std::vector<std::vector<std::string>> lists = {
        {},
        {"one"},
        {"Server A\\27", R"(^1Odd|\"name\\)", "", R"(quote"\bar|\)"},
    };
    for (const auto& cells : lists) {
        const PicListLines saved = linesOf(cells);
        saved.Save(file("plist.txt"));
        // The list starts with lines of its own to show that Load replaces them and does not
        // append, even when the saved list is empty.
        PicListLines loaded = linesOf({"left", "over"});
        ASSERT_TRUE(loaded.Load(file("plist.txt")));
        EXPECT_EQ(textsOf(loaded), textsOf(saved));
    }
    PicListLines full;
    for (int32_t i = 0; i < PicListLines::MaxLines; ++i)
        full.Add("Server " + std::to_string(i), std::to_string(i));
    full.Save(file("plist.txt"));
    PicListLines loaded;
    ASSERT_TRUE(loaded.Load(file("plist.txt")));
    EXPECT_EQ(textsOf(loaded), textsOf(full));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PicListLinesFile, MissingOrDamagedFiles) {
    PicListLines lines = linesOf({"kept"});
    // Only a file that is not there makes Load fail, and then the old lines stay. A damaged file
    // below counts as loaded and the old lines are gone.
    EXPECT_FALSE(lines.Load(file("none.txt")));
    EXPECT_EQ(keysOf(lines), std::vector<std::string>{"0"});

    // The separator of the array format is a bar, a backslash and a quotation mark.
    std::string tooMany = R"(40000|\")";
    // Writes 40001 elements behind a count of 40000, so the file is not short and the list's own
    // limit does the cutting.
    for (int i = 0; i <= 40000; ++i)
        tooMany += R"(x|\")";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> texts;
        size_t messages; // from the file helper
    };
    // A message is due when the data ends before the announced count is reached, as with 5
    // announced and one present. A negative count or one that is no number gives an empty list
    // silently, and elements beyond the count are ignored.
    const Case cases[] = {
        {"an empty file", "", {}, 1},
        {"fewer elements than announced", R"(5|\"a\1|\")", {}, 1},
        {"a count that is no number reads as none", R"(abc|\"1|\")", {}, 0},
        {"no separator", "2", {}, 1},
        {"an empty list", R"(-1|\")", {}, 0},
        {"stale bytes after the announced elements",
         R"(1|\"x\0|\"|\"left\1|\"over|\")",
         {"x\\0"},
         0},
        // Earlier saves announced one element less than they held: the last was not shown.
        {"a save that hides its last line", R"(1|\"a\0|\"b\1|\")", {"a\\0"}, 0},
        {"more lines than a list holds", tooMany,
         std::vector<std::string>(size_t(PicListLines::MaxLines), "x"), 0},
    };
    for (const Case& c : cases) {
        // The cases share one record of messages, so it is emptied to count those of this load
        // alone.
        dialogs.messages.clear();
        writeBytes(native("damaged.txt"), c.bytes);
        PicListLines loaded = linesOf({"left", "over"});
        EXPECT_TRUE(loaded.Load(file("damaged.txt"))) << c.what;
        EXPECT_EQ(textsOf(loaded), c.texts) << c.what;
        EXPECT_EQ(dialogs.messages.size(), c.messages) << c.what;
    }
}
