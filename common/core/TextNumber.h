#pragma once
// Numbers read from text the way the programs read them from files and settings.
#include <cstdint>
#include <string_view>

// The leading decimal number of Text: blanks before it are skipped and the longest leading
// part that forms a number is taken (" -3.5e2x" gives -350, "12abc" 12); 0 when there is
// none. A number too large for a double gives an infinity of its sign.
double Val(std::string_view Text);

// Value rounded to a whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
double RoundHalfEven(double Value);
// Value held within Low to High, then rounded half to even; a value that is no number gives 0.
double RoundHalfEvenWithin(double Value, double Low, double High);

// Value rounded half to even as a 32-bit whole number; PlatformError 6 (overflow) when the
// result does not fit.
int32_t ToLong(double Value);

// A text that must be a number as a whole (blanks around it allowed; decimal, or "&H"/"&O"
// followed by hex or octal digits), rounded half to even. PlatformError 13 (type mismatch)
// when it is not a number, 6 (overflow) when it does not fit.
int32_t TextToLong(std::string_view Text);

// The value of one hex digit, either case; -1 for any other character.
int HexDigitValue(char c);
