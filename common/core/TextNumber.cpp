#include "core/TextNumber.h"

#include "core/platform/PlatformError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {
// A carriage return is not blank here, so TextToLong rejects "12\r" as a type mismatch.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// For a number beyond the range of a double: whether it is too large (else too small).
bool tooLarge(const std::string& mantissa, const std::string& exponent) {
    long long power = 0;
    // Digits stop counting once power reaches 1000000000, so a very long exponent cannot overflow
    // it.
    for (size_t i = 1; i < exponent.size(); ++i)
        if (isDigit(exponent[i]) && power < 1000000000)
            power = power * 10 + (exponent[i] - '0');
    if (exponent.size() > 1 && exponent[1] == '-')
        power = -power;
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos)
        return false;
    // The power of ten of the first non-zero digit: "123.4" gives 3 - 0 - 1 = 2, "0.001" gives -(4
    // - 1) = -3. With "0.001e400" the sum is 397, so too large.
    const long long leading = first < point ? static_cast<long long>(point - first) - 1
                                            : -static_cast<long long>(first - point);
    return leading + power > 0;
}

// The length of the decimal number at the start of text, 0 when there is none; its value
// goes to value.
size_t scanDecimal(std::string_view text, double& value) {
    size_t i = 0;
    bool negative = false;
    // The sign is kept apart because from_chars does not accept a leading plus.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string mantissa;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        mantissa.push_back(text[i++]);
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        size_t j = i + 1;
        std::string fraction;
        while (j < text.size() && isDigit(text[j]))
            fraction.push_back(text[j++]);
        // A point counts only with a digit on at least one side: "5." uses two characters, a lone
        // "." none.
        if (digits > 0 || !fraction.empty()) {
            mantissa += '.' + fraction;
            digits += fraction.size();
            i = j;
        }
    }
    if (digits == 0)
        return 0;
    std::string exponent;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        size_t j = i + 1;
        std::string sign;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            sign = text[j++];
        const size_t start = j;
        while (j < text.size() && isDigit(text[j]))
            ++j;
        // Without digits the exponent letter stays unread, so "12e" gives 12 with length 2. A "d"
        // is rewritten as "e", the form from_chars knows.
        if (j > start) {
            exponent = "e" + sign + std::string(text.substr(start, j - start));
            i = j;
        }
    }
    const std::string number = mantissa + exponent;
    double parsed = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    (void)end;
    // from_chars leaves parsed untouched when out of range, so the two cases are told apart here.
    if (error == std::errc::result_out_of_range)
        parsed = tooLarge(mantissa, exponent) ? std::numeric_limits<double>::infinity() : 0.0;
    value = negative ? -parsed : parsed;
    return i;
}

// "&H1F" or "&O17": the length of the number at the start of text, 0 when there is none.
size_t scanRadix(std::string_view text, double& value) {
    if (text.size() < 3 || text[0] != '&')
        return 0;
    const char kind = text[1];
    const int base = (kind == 'h' || kind == 'H') ? 16 : (kind == 'o' || kind == 'O') ? 8 : 0;
    if (base == 0)
        return 0;
    uint64_t number = 0;
    size_t i = 2;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (isDigit(c))
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0 || digit >= base)
            break;
        number = number * uint64_t(base) + uint64_t(digit);
        // Checking after each digit keeps number within 32 bits before the next step, so the
        // 64-bit product cannot wrap.
        if (number > 0xFFFFFFFFull)
            throw PlatformError(ErrNo::Overflow);
    }
    if (i == 2)
        return 0;
    // Up to eight hex digits form a 32-bit pattern, so "&HFFFFFFFF" is -1.
    value = number > 0x7FFFFFFFull ? double(int64_t(number) - 0x100000000ll) : double(number);
    return i;
}
} // namespace

double Val(std::string_view Text) {
    size_t i = 0;
    while (i < Text.size() && isBlank(Text[i]))
        ++i;
    double value = 0;
    // The length is not needed: without a number, value stays 0.
    scanDecimal(Text.substr(i), value);
    return value;
}

double RoundHalfEven(double Value) {
    if (!std::isfinite(Value))
        return Value;
    // floor goes downwards for negatives too: -2.5 gives below -3 and rest 0.5, and as -3 is odd
    // the result is -2.
    const double below = std::floor(Value);
    const double rest = Value - below;
    if (rest > 0.5)
        return below + 1;
    if (rest < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

double RoundHalfEvenWithin(double Value, double Low, double High) {
    if (std::isnan(Value))
        return 0;
    return RoundHalfEven(std::clamp(Value, Low, High));
}

int32_t ToLong(double Value) {
    const double whole = RoundHalfEven(Value);
    // Written as a negated range test so that NaN, which fails both comparisons, throws too. The
    // test follows the rounding: 2147483647.4 fits, 2147483647.5 becomes 2147483648 and throws.
    if (!(whole >= double(std::numeric_limits<int32_t>::min()) &&
          whole <= double(std::numeric_limits<int32_t>::max())))
        throw PlatformError(ErrNo::Overflow);
    return int32_t(whole);
}

int32_t TextToLong(std::string_view Text) {
    while (!Text.empty() && isBlank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && isBlank(Text.back()))
        Text.remove_suffix(1);
    double value = 0;
    size_t used = scanRadix(Text, value);
    if (used == 0)
        used = scanDecimal(Text, value);
    // Leftover characters reject the text, so "12abc", which Val reads as 12, throws here.
    if (used == 0 || used != Text.size())
        throw PlatformError(ErrNo::TypeMismatch);
    return ToLong(value);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
