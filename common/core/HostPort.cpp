/*
 * Splits text into host and port, says what is wrong with it, and joins the two parts again.
 * ParseHostPort trims, then goes by shape: a leading bracket leads to readBracketed, two or more
 * colons mean a bare IPv6 address or a bad host, and anything else is a host with an optional
 * port. The result carries both parts and the fault; host is filled only when the host part is
 * sound. No name is looked up here.
 */
#include "core/HostPort.h"

#include "core/TextCase.h"

#include <QHostAddress>

#include <algorithm>
#include <charconv>

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNameCharacter(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' ||
           c == '_';
}

// Four numbers from 0 to 255 joined by dots.
bool isDottedIPv4(std::string_view text) {
    const std::vector<std::string_view> parts = SplitText(text, '.');
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](std::string_view part) {
               unsigned value = 0;
               const auto [end, error] =
                   std::from_chars(part.data(), part.data() + part.size(), value);
               return !part.empty() && part.size() <= 3 && error == std::errc() &&
                      end == part.data() + part.size() && value <= 255;
           });
}

// A host name, or an address in dotted form: a text of digits and dots must be one.
bool isSoundHost(std::string_view host) {
    if (!std::all_of(host.begin(), host.end(), isNameCharacter))
        return false;
    const bool numeric =
        std::all_of(host.begin(), host.end(), [](char c) { return isDigit(c) || c == '.'; });
    return !numeric || isDottedIPv4(host);
}

// Hex digits and colons, perhaps an IPv4 tail, perhaps "%" and a zone's name; the address
// parser, which forgives blanks and more, sees only such text.
bool isIPv6Address(std::string_view text) {
    if (!std::all_of(text.begin(), text.end(),
                     [](char c) { return isNameCharacter(c) || c == ':' || c == '%'; }))
        return false;
    const QHostAddress address(QString::fromLatin1(text.data(), qsizetype(text.size())));
    // A plain IPv4 address passes the filter above and parses as well, so the protocol has to be
    // asked.
    return address.protocol() == QAbstractSocket::IPv6Protocol;
}

// The port of "host:port": digits only, 1 to 65535.
HostPortFault readPort(std::string_view text, uint16_t& port) {
    if (text.empty())
        return HostPortFault::NoPort;
    // The value is read wide, so 70000 can be seen as too large instead of being cut to 16 bits.
    // port is written only on success; until then the caller's default stands.
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!std::all_of(text.begin(), text.end(), isDigit) || error != std::errc() ||
        end != text.data() + text.size() || value == 0 || value > 65535)
        return HostPortFault::BadPort;
    port = static_cast<uint16_t>(value);
    return HostPortFault::None;
}

// "[v6]" with an optional ":port" after it.
HostPort readBracketed(std::string_view text, HostPort read) {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) {
        read.fault = HostPortFault::UnclosedBracket;
        return read;
    }
    // In "[::1]:27950" close is 4, so host is the 3 characters "::1" and rest is ":27950".
    const std::string_view host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    // Only a colon may follow the bracket: "[::1]x" is a bad host, while "[::1]:" goes on to
    // readPort and gives NoPort.
    if (!isIPv6Address(host) || (!rest.empty() && rest.front() != ':')) {
        read.fault = HostPortFault::BadHost;
        return read;
    }
    // Stored without the brackets, the form HostPortText expects.
    read.host = std::string(host);
    if (!rest.empty())
        read.fault = readPort(rest.substr(1), read.port);
    return read;
}
} // namespace

HostPort ParseHostPort(std::string_view text, uint16_t defaultPort) {
    text = TrimBlanks(text);
    HostPort read;
    read.port = defaultPort;
    if (text.empty()) {
        read.fault = HostPortFault::Empty;
        return read;
    }
    if (text.front() == '[')
        return readBracketed(text, std::move(read));
    const size_t colon = text.find(':');
    // A second colon rules out "host:port". In "::1:27950" the end could be a port or the last
    // group, so the text is refused and not guessed at. The cut at the last colon catches a full
    // address with a port: "1:2:3:4:5:6:7:8:27950" has nine groups, and parses only without the
    // last.
    if (colon != std::string_view::npos && text.find(':', colon + 1) != std::string_view::npos) {
        // An IPv6 address, alone or with a port after it.
        const bool v6 = isIPv6Address(text) || isIPv6Address(text.substr(0, text.rfind(':')));
        read.fault = v6 ? HostPortFault::BareIPv6 : HostPortFault::BadHost;
        return read;
    }
    const std::string_view host = text.substr(0, colon);
    // The port is read now but its fault is held back until the host has been judged.
    const HostPortFault portFault = colon == std::string_view::npos
                                        ? HostPortFault::None
                                        : readPort(text.substr(colon + 1), read.port);
    if (host.empty())
        read.fault = HostPortFault::NoHost;
    else if (!isSoundHost(host))
        read.fault = HostPortFault::BadHost;
    else
        read.host = std::string(host);
    // Host faults win: ":x" gives NoHost, not BadPort. With a sound host and a bad port, host is
    // filled although fault is set.
    if (read.fault == HostPortFault::None)
        read.fault = portFault;
    return read;
}

std::string HostPortText(std::string_view host, std::string_view port) {
    // A colon in the host marks IPv6, and without brackets the port would look like one more
    // group: "::1" and "27950" give "[::1]:27950".
    const bool v6 = host.find(':') != std::string_view::npos;
    std::string text = v6 ? "[" + std::string(host) + "]" : std::string(host);
    text += ':';
    text += port;
    return text;
}

std::string HostPortFaultText(HostPortFault fault) {
    switch (fault) {
    case HostPortFault::None:
        return {};
    case HostPortFault::Empty:
        return "no address";
    case HostPortFault::NoHost:
        return "no host";
    case HostPortFault::BadHost:
        return "not a host name or address";
    case HostPortFault::BareIPv6:
        return "an IPv6 address needs brackets, as in [::1]:27950";
    case HostPortFault::UnclosedBracket:
        return "no \"]\" after the IPv6 address";
    // "host:" and "host:0" are different faults but share one text, which names the allowed range.
    case HostPortFault::NoPort:
    case HostPortFault::BadPort:
        return "bad port (a number from 1 to 65535)";
    }
    // The switch has no default, so a compiler can warn about a fault without a text; this return
    // serves values outside the enumeration.
    return {};
}
