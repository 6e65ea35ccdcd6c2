// The remote console's reply reader takes any bytes without fault: a reply's text is the
// datagram's tail after the print header, and stripping its colour codes never grows it.
#include "browser/query/Q3Protocol.h"
#include "browser/query/RemoteConsoleProtocol.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

int FuzzOne(const uint8_t* bytes, size_t size) {
    const std::string_view datagram(reinterpret_cast<const char*>(bytes), size);
    const auto text = Rcon::ReplyText(datagram);
    if (!text)
        return 0;
    if (text->size() + 10 != size || text->data() + text->size() != datagram.data() + size)
        std::abort();
    if (Q3::StripColourCodes(*text).size() > text->size())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
