// Addresses as people write them: one reading for the master, the update server, the
// server lists and the tools, with what was wrong.
#include "core/HostPort.h"

#include <gtest/gtest.h>

// A row gives the text, then the host, port and fault expected from it. The host and port are
// checked on faulty rows too, because a fault does not clear what could still be read.
TEST(HostPort, HostsPortsAndFaults) {
    struct Case {
        const char* text;
        const char* host;
        int port;
        HostPortFault fault;
    };
    constexpr uint16_t kDefault = 27950;
    // The port runs from 1 to 65535, and one that is missing or bad falls back to the default:
    // "host:65536" still gives "host", with 27950. The other way round, "a b:80" keeps port 80
    // although its host is refused and left empty.
    const Case cases[] = {
        {"master.example.org", "master.example.org", kDefault, HostPortFault::None},
        {" 127.0.61.1:8080 ", "127.0.61.1", 8080, HostPortFault::None},
        {"\tmy_host-1:1", "my_host-1", 1, HostPortFault::None},
        {"host:65535", "host", 65535, HostPortFault::None},
        {"[::1]:8000", "::1", 8000, HostPortFault::None},
        {"[fe80::1]", "fe80::1", kDefault, HostPortFault::None},
        {"", "", kDefault, HostPortFault::Empty},
        {"  ", "", kDefault, HostPortFault::Empty},
        {":27999", "", 27999, HostPortFault::NoHost},
        {"host:", "host", kDefault, HostPortFault::NoPort},
        {"host:0", "host", kDefault, HostPortFault::BadPort},
        {"host:65536", "host", kDefault, HostPortFault::BadPort},
        {"host:99999999999", "host", kDefault, HostPortFault::BadPort},
        {"host:8x", "host", kDefault, HostPortFault::BadPort},
        {"host: 80", "host", kDefault, HostPortFault::BadPort},
        {"host:+80", "host", kDefault, HostPortFault::BadPort},
        {"a/b", "", kDefault, HostPortFault::BadHost},
        {"a b:80", "", 80, HostPortFault::BadHost},
        {"1.2.3.256", "", kDefault, HostPortFault::BadHost},
        {"1.2.3", "", kDefault, HostPortFault::BadHost},
        {"[host]:80", "", kDefault, HostPortFault::BadHost},
        {"[::1]x", "", kDefault, HostPortFault::BadHost},
        {"[ ::1]:80", "", kDefault, HostPortFault::BadHost},
        {"::1", "", kDefault, HostPortFault::BareIPv6},
        {"fe80::1:27950", "", kDefault, HostPortFault::BareIPv6},
        {"a:b:c", "", kDefault, HostPortFault::BadHost},
        {"[::1", "", kDefault, HostPortFault::UnclosedBracket},
        {"[::1]:", "::1", kDefault, HostPortFault::NoPort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const HostPort read = ParseHostPort(c.text, kDefault);
        EXPECT_EQ(read.host, c.host);
        EXPECT_EQ(read.port, c.port);
        EXPECT_EQ(read.fault, c.fault);
        // ok() has to agree with the fault, and the fault's text is empty exactly when there is
        // none, so a fault in the table without a message fails here.
        EXPECT_EQ(read.ok(), c.fault == HostPortFault::None);
        EXPECT_EQ(HostPortFaultText(read.fault).empty(), read.ok());
    }
    EXPECT_TRUE(ParseHostPort("[::1]:1", 0).isIPv6());
    EXPECT_FALSE(ParseHostPort("127.0.0.1:1", 0).isIPv6());
}

TEST(HostPort, TextReadsBackAsWritten) {
    // HostPortText has to put back the brackets that reading takes off: "[::1]:27961" is read as
    // ::1 and 27961. The default of 1 is the port of none of these texts, so a port lost in
    // reading shows as a difference.
    for (const char* text : {"127.0.142.1:27960", "[::1]:27961", "master.example:27950"}) {
        const HostPort read = ParseHostPort(text, 1);
        EXPECT_EQ(HostPortText(read.host, std::to_string(read.port)), text);
    }
}
