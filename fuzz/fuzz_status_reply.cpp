// The status reply parser takes any bytes without fault, and what it reports holds.
#include "browser/query/Q3Protocol.h"
#include "browser/query/StatusReply.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

int FuzzOne(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    Q3::ServerRecord record;
    record.publicSlots = 12;
    record.privateSlots = 0;
    // The length's parity picks the second argument, so adding one byte to a seed switches it; 7
    // is the ping the record must hold afterwards.
    const bool taken = Q3::ParseStatusReply(data, size % 2 ? "71" : "68", 7, record);
    if (taken) {
        const std::string& players = record.PlayerText();
        // Each counted player needs its own newline in the text: a count of 2 agrees only with
        // exactly two.
        if (record.playerCount != std::count(players.begin(), players.end(), '\n') ||
            record.ping != 7)
            std::abort();
        if (players.size() > size)
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
