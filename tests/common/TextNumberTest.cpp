/*
 * Pins down how text turns into numbers and how doubles turn into whole ones. Val takes the number
 * a text begins with and gives 0 where there is none, while TextToLong wants the whole text to be
 * a number and throws otherwise. Halves go to the even neighbour; ToLong throws when the result
 * does not fit 32 bits, and RoundHalfEvenWithin holds the value to bounds instead.
 */
#include "core/TextNumber.h"

#include "core/platform/PlatformError.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(TextNumber, ValTakesTheLeadingNumber) {
    // Reading stops at the first character that cannot go on with the number: "1.2.3" gives 1.2
    // and "1,5" gives 1. An exponent without digits is dropped, so "1e+" is 1, and d marks an
    // exponent as e does.
    const std::pair<const char*, double> cases[] = {
        {"12abc", 12}, {"  -3.5e2x", -350}, {"\t 42", 42}, {"abc", 0}, {"", 0},       {"-", 0},
        {".5", 0.5},   {"-.5", -0.5},       {"1.", 1},     {"+7", 7},  {"1e", 1},     {"1e+", 1},
        {"1d2", 100},  {"1.2.3", 1.2},      {"0019", 19},  {"1,5", 1}, {"12 34", 12}, {"1e-400", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(Val(text), value) << text;
    // Too large for a double gives infinity and not an error, whether written with an exponent or
    // as 401 digits.
    EXPECT_TRUE(std::isinf(Val("1e400")));
    EXPECT_TRUE(std::isinf(Val("9" + std::string(400, '0'))));
    EXPECT_DOUBLE_EQ(Val("0." + std::string(400, '0') + "1"), 0);
}

TEST(TextNumber, RoundingHalvesGoToTheEvenNeighbour) {
    // Just exact halves are ties: 2.5 goes to 2, but 2.5001 goes to 3.
    const std::pair<double, double> cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},   {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7},
    };
    for (const auto& [value, rounded] : cases)
        EXPECT_DOUBLE_EQ(RoundHalfEven(value), rounded) << value;
    // The range is checked on the rounded value: 2147483646.5 goes down to the even 2147483646 and
    // fits, while 2147483647.5 below goes up to 2147483648, one too many.
    EXPECT_EQ(ToLong(2147483646.5), 2147483646);
    EXPECT_EQ(ToLong(-2147483648.4), -2147483647 - 1);
    for (double tooBig : {2147483647.5, -2147483649.0, 1e300, Val("1e400"), std::nan("")}) {
        try {
            ToLong(tooBig);
            ADD_FAILURE() << tooBig;
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), ErrNo::Overflow);
        }
    }
}

// Coordinates and counts: held within the bounds first, then rounded; a value far out or
// infinite lands on the bound, and a value that is no number gives 0.
TEST(TextNumber, RoundingWithinBoundsHoldsThenRounds) {
    const double inf = Val("1e400");
    const std::pair<double, double> cases[] = {
        {2.5, 2}, {-3.5, -4}, {10.5, 10}, {-10.5, -10}, {1e300, 10}, {inf, 10}, {-inf, -10},
    };
    for (const auto& [value, rounded] : cases)
        EXPECT_DOUBLE_EQ(RoundHalfEvenWithin(value, -10, 10), rounded) << value;
    EXPECT_DOUBLE_EQ(RoundHalfEvenWithin(std::nan(""), -10, 10), 0);
    // The bounds need not be whole: 9.5 is within them, stays as it is and then rounds to 10,
    // beyond the bound.
    EXPECT_DOUBLE_EQ(RoundHalfEvenWithin(9.5, -9.5, 9.5), 10);
}

TEST(TextNumber, TextToLongWantsAWholeNumberText) {
    // Blanks around the number are allowed and fractions round half to even, so 12.5 gives 12 and
    // 13.5 gives 14. &HFFFFFFFF fills all 32 bits and reads as -1.
    const std::pair<const char*, int32_t> good[] = {
        {"12", 12},    {" 12 ", 12},  {"12.5", 12}, {"13.5", 14},       {"-7", -7},
        {"1e3", 1000}, {"&HFF", 255}, {"&o17", 15}, {"&HFFFFFFFF", -1}, {"16777215", 16777215},
    };
    for (const auto& [text, value] : good)
        EXPECT_EQ(TextToLong(text), value) << text;
    // The second figure is the error expected: 13 for text that is no number, 6 for a number that
    // does not fit. "12abc" is refused here although Val would give 12, and &H1FFFFFFFF needs 33
    // bits.
    const std::pair<const char*, int> bad[] = {
        {"", 13},    {"  ", 13}, {"abc", 13}, {"12abc", 13},      {"&H", 13},
        {"1 2", 13}, {"-", 13},  {"1e10", 6}, {"&H1FFFFFFFF", 6},
    };
    for (const auto& [text, number] : bad) {
        try {
            TextToLong(text);
            ADD_FAILURE() << text;
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), number) << text;
        }
    }
}
