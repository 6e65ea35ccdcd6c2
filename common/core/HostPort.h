#pragma once
// A server's address as people write it: "host", "host:port" or "[v6]:port". The host is
// a name, a dotted IPv4 address or, in brackets, an IPv6 address; the port a number from
// 1 to 65535. What is wrong with a text is part of the result, so a caller can say so or
// fall back on its own default.
#include <cstdint>
#include <string>
#include <string_view>

enum class HostPortFault {
    None,
    Empty,           // nothing but blanks
    NoHost,          // ":27950"
    BadHost,         // no name, no IPv4 address, or brackets around no IPv6 address
    BareIPv6,        // "::1": an IPv6 address needs brackets
    UnclosedBracket, // "[::1"
    NoPort,          // "host:"
    BadPort,         // not a number from 1 to 65535
};

struct HostPort {
    // The host as it is looked up (an IPv6 address without its brackets); empty when the
    // text held no sound host.
    std::string host;
    // The port given, or the caller's default when none was given or it was bad.
    uint16_t port = 0;
    HostPortFault fault = HostPortFault::None;

    bool ok() const { return fault == HostPortFault::None; }
    bool isIPv6() const { return host.find(':') != std::string::npos; }
};

// Reads text, blanks around it ignored; defaultPort stands where the text names none.
HostPort ParseHostPort(std::string_view text, uint16_t defaultPort);

// "host:port" as people write it, "[host]:port" for an IPv6 address.
std::string HostPortText(std::string_view host, std::string_view port);

// The fault in a few words for a message, such as "bad port (a number from 1 to 65535)";
// empty for None.
std::string HostPortFaultText(HostPortFault fault);
