#include "HttpProtocol.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Http {
namespace {
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kHeaderEnd = "\r\n\r\n";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char lower(char c) {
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
    return std::string_view("-._~/!$&'()*+,;=:@").find(char(c)) != std::string_view::npos;
}
} // namespace

std::string Request(std::string_view webPath, std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string request = "GET ";
    for (std::string_view part : {webPath, name}) {
        for (char ch : part) {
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
    const size_t at = data.find(kHeaderEnd, from);
    return at == std::string_view::npos ? at : at + kHeaderEnd.size();
}

std::optional<std::string> HeaderValue(std::string_view data, std::string_view name) {
    const size_t at = findNoCase(data, name);
    if (at == std::string_view::npos)
        return std::string();
    const size_t start = at + name.size();
    const size_t end = data.find(kCrLf, start);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(trim(data.substr(start, end - start)));
}

std::string StatusCode(std::string_view data) {
    if (data.size() > 12)
        return std::string(data.substr(9, 3));
    return "0";
}

std::optional<int32_t> ContentLength(std::string_view value) {
    if (value.empty() ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int32_t length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (error != std::errc() || end != value.data() + value.size())
        return std::nullopt;
    return length;
}

std::optional<ServerAddress> ParseServer(std::string_view server) {
    server = trim(server);
    ServerAddress address;
    std::string_view host = server;
    std::string_view port;
    if (server.starts_with('[')) {
        const size_t close = server.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = server.substr(1, close - 1);
        std::string_view rest = server.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            port = rest.substr(1);
            if (port.empty())
                return std::nullopt;
        }
    } else if (const size_t colon = server.rfind(':'); colon != std::string_view::npos) {
        if (server.find(':') != colon)
            return std::nullopt; // a bare IPv6 address needs brackets
        host = server.substr(0, colon);
        port = server.substr(colon + 1);
        if (port.empty())
            return std::nullopt;
    }
    if (host.empty() || std::any_of(host.begin(), host.end(), [](char c) {
            return static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '\\';
        }))
        return std::nullopt;
    if (!port.empty()) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
            return std::nullopt;
        address.port = static_cast<uint16_t>(value);
    }
    address.host = std::string(host);
    return address;
}

} // namespace Http
