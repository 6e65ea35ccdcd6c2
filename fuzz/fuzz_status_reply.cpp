// The status reply parser takes any bytes without fault, and what it reports holds.
#include "FuzzSupport.h"
#include "Q3Protocol.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

int FuzzOne(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    Q3::ServerRecord record;
    // Slots are filled before the parse, one with a number and one with text that is none, so the
    // parser meets both.
    record[Q3::pPublicSlots] = "12";
    record[Q3::pPrivateSlots] = "x";
    // The parity of the size picks the protocol text, so both are reached without spending an
    // input byte.
    const bool taken = Q3::ParseStatusReply(data, size % 2 ? "71" : "68", 7, record);
    if (taken) {
        size_t lines = 0;
        for (const char c : record[Q3::pPlayers])
            lines += c == '\n';
        // Each player takes one newline-ended line, so two newlines must go with a count of "2".
        if (record[Q3::pPlayerCount] != std::to_string(lines) || record[Q3::pPing] != "7")
            std::abort();
        if (record[Q3::pPlayers].size() > size)
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
