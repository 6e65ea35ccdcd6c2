// Join links: any bytes are read without fault; a link that is taken names a sound server
// whose text holds nothing but the address characters, and the link made from it again
// reads back to the same server.
#include "browser/launch/JoinLink.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

int FuzzOne(const uint8_t* bytes, size_t size) {
    const std::string_view link(reinterpret_cast<const char*>(bytes), size);
    const JoinLink read = ReadJoinLink(link);
    (void)ShownLink(link);
    if (!read.ok())
        return 0;
    const HostPort& address = read.address;
    if (!address.ok() || address.host.empty() || address.port == 0)
        std::abort();
    for (const char c : address.host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == ':' || c == '-'))
            std::abort();
    const std::string again =
        JoinLinkOf((address.isIPv6() ? "[" + address.host + "]" : address.host) + ":" +
                   std::to_string(address.port));
    const JoinLink back = ReadJoinLink(again);
    if (!back.ok() || back.address.host != address.host || back.address.port != address.port)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
