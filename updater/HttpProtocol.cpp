/*
 * Builds the Updater's GET request and picks apart the reply from whatever bytes have arrived so
 * far. No state is kept between calls, so a caller can ask again with a longer buffer. BodyOffset
 * separates header from body, HeaderValue extracts a field's text, and ContentLength turns such
 * text into a number.
 */
#include "updater/HttpProtocol.h"

#include "core/TextCase.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Http {
namespace {
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kHeaderEnd = "\r\n\r\n";

char lower(char c) {
    // tolower is undefined for negative values, which a plain char above 127 can be; hence the
    // cast to unsigned.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

size_t findNoCase(std::string_view data, std::string_view name) {
    if (name.empty())
        return 0;
    const auto it = std::search(data.begin(), data.end(), name.begin(), name.end(),
                                [](char a, char b) { return lower(a) == lower(b); });
    return it == data.end() ? std::string_view::npos : size_t(it - data.begin());
}

// Safe in a request line as it stands; everything else is percent-encoded.
bool keepsInPath(unsigned char c) {
    if (std::isalnum(c))
        return true;
    // "%", "?" and "#" are left out on purpose: "a?b" is sent as "a%3Fb" and so stays a file name
    // instead of starting a query, and a "%" already there becomes "%25".
    return std::string_view("-._~/!$&'()*+,;=:@").find(char(c)) != std::string_view::npos;
}
} // namespace

std::string Request(std::string_view webPath, std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string request = "GET ";
    // The two parts are joined with nothing between them, so webPath has to bring its own closing
    // slash: "/up/" and "a b\c.txt" give "/up/a%20b/c.txt".
    for (std::string_view part : {webPath, name}) {
        for (char ch : part) {
            // Unsigned, so that the shift and mask below give digits from 0 to 15: byte E9 becomes
            // "%E9".
            const auto c = static_cast<unsigned char>(ch == '\\' ? '/' : ch);
            if (keepsInPath(c)) {
                request += char(c);
            } else {
                request += '%';
                request += kHex[c >> 4];
                request += kHex[c & 15];
            }
        }
    }
    request += " HTTP/1.0\r\n\r\n";
    return request;
}

size_t BodyOffset(std::string_view data, size_t from) {
    if (from >= data.size())
        return std::string_view::npos;
    // A search resumed at the start of a new piece would miss an end split across two pieces; from
    // has to lie three bytes earlier to catch it.
    const size_t at = data.find(kHeaderEnd, from);
    return at == std::string_view::npos ? at : at + kHeaderEnd.size();
}

std::optional<std::string> HeaderValue(std::string_view data, std::string_view name) {
    const size_t at = findNoCase(data, name);
    if (at == std::string_view::npos)
        return std::string();
    // The value starts right after name, so the caller includes the colon in name or gets it back
    // in the value.
    const size_t start = at + name.size();
    const size_t end = data.find(kCrLf, start);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(TrimBlanks(data.substr(start, end - start)));
}

std::string StatusCode(std::string_view data) {
    // In "HTTP/1.0 200 OK" the code follows nine characters. Exactly 12 characters still give "0".
    if (data.size() > 12)
        return std::string(data.substr(9, 3));
    return "0";
}

std::optional<int32_t> ContentLength(std::string_view value) {
    // Digits are checked first because from_chars would accept a leading minus.
    if (value.empty() ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int32_t length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    // 2147483647 is the largest length accepted; one more is out of range and gives nothing.
    if (error != std::errc() || end != value.data() + value.size())
        return std::nullopt;
    return length;
}

} // namespace Http
