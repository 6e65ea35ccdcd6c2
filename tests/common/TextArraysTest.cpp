// The saved-array format over bytes alone, as the file helper and the fuzz target use it.
#include "core/TextArrays.h"
#include "core/platform/PlatformError.h"

#include <gtest/gtest.h>

namespace {
// Held as a std::string so that + joins it to the literals in the expected texts.
const std::string S(TextArrays::kSeparator);
} // namespace

TEST(TextArrays, ArraysAndTablesAsBytes) {
    // The first part is the highest index, not the number of elements: two elements give 1. The
    // last element is ended by a separator too.
    EXPECT_EQ(TextArrays::ArrayText({"alpha", "beta"}), "1" + S + "alpha" + S + "beta" + S);
    // Parts beyond the announced ones are the tail of a longer earlier file.
    EXPECT_EQ(TextArrays::ReadArray("1" + S + "a" + S + "b" + S + "stale" + S),
              (std::vector<std::string>{"a", "b"}));

    TextArray2 table;
    // The header 2 and 1 gives the highest row and column index. It still counts row 1, whose
    // cells are left out because of the second argument; reading with the same number puts a row
    // of empty cells there. A backslash is doubled in the bytes, while the bar and the quote stay
    // as they are.
    table.rows = {{"a00", "a|\\\"01"}, {"a10", "a11"}, {"a20", "a21"}};
    const std::string bytes = TextArrays::Array2Text(table, 1);
    EXPECT_EQ(bytes, "2" + S + "1" + S + "a00" + S + "a|\\\\\"01" + S + "a20" + S + "a21" + S);
    TextArray2 expected = table;
    expected.rows[1] = {"", ""};
    EXPECT_EQ(TextArrays::ReadArray2(bytes, 1).rows, expected.rows);

    // What follows the last line end counts as a line, here an empty one, yet empty text gives no
    // lines.
    EXPECT_EQ(TextArrays::ReadLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_TRUE(TextArrays::ReadLines("").empty());
}

TEST(TextArrays, DamagedTextIsRefusedWithTheSubscriptError) {
    struct Case {
        const char* what;
        std::string bytes;
        bool table;
    };
    // A first part of -1 announces no rows. Such a table has no cells that could run out, so its
    // column count has to be refused by itself.
    const Case cases[] = {
        {"empty", "", false},
        {"fewer elements than announced", "2" + S + "a" + S, false},
        {"a negative count", "-2" + S, false},
        {"no rows but columns", "-1" + S + "0" + S, true},
        {"a billion columns", "-1" + S + "33333333" + S, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            if (c.table)
                TextArrays::ReadArray2(c.bytes, -1);
            else
                TextArrays::ReadArray(c.bytes);
            // Reached when the read did not throw, which is the failure here.
            ADD_FAILURE() << "read";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), ErrNo::SubscriptOutOfRange);
        }
    }
    // Row 1 lacks a cell, so writing the table throws; with row 1 skipped, the rest is even and
    // can be written.
    TextArray2 ragged;
    ragged.rows = {{"a", "b"}, {"c"}};
    EXPECT_THROW(TextArrays::Array2Text(ragged, -1), PlatformError);
    EXPECT_EQ(TextArrays::Array2Text(ragged, 1), "1" + S + "1" + S + "a" + S + "b" + S);
}
