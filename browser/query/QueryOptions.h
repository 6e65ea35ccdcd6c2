#pragma once
// What a refresh asks and how, read once when it starts and handed to c_Q3Net, which takes
// the values as they stand: the settings fill it for the browser, the command line for
// fwquery. A field left alone holds the settings table's default.
#include "browser/query/MasterList.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/ServerRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The ports the local-network search asks, first to last.
struct LanPorts {
    uint16_t first = 0;
    uint16_t last = 0;
    static constexpr int kMaxCount = 64;
    // "first-last" or one port, at most kMaxCount ports from 1 on; nothing when the text is
    // no such range.
    static std::optional<LanPorts> Parse(const std::string& text);
    bool Contains(uint16_t port) const { return port >= first && port <= last; }
};

using Q3::AddressFamilies;

struct QueryOptions {
    // The game's protocol: asked of the masters and required of a status reply.
    int protocol = defaultProtocol();
    // The game's name in the list request to masters reached over IPv6.
    std::string gameName = defaultGameName();
    // The masters asked (never empty after FromSettings) and the entries left out of the
    // list as written, which the refresh reports once.
    MasterList masters;
    // Status queries in flight at once, 1 or more, or kAuto: as many as the pace of the
    // network allows.
    static constexpr int16_t kAuto = 0;
    int16_t atATime = defaultAtATime();
    int timeOutMs = defaultTimeOut(); // one status query's time-out, 1 ms or more
    AddressFamilies families = defaultFamilies(); // nothing goes over a family left out
    bool lan = defaultLan(); // also ask the local network
    LanPorts lanPorts = defaultLanPorts();

    // The browser's settings; a time-out below 1 ms reads as the default, a number of
    // queries below 1 as 1, a master list with no usable entry as the default masters.
    static QueryOptions FromSettings();
    // Whether a text of queries in flight asks for the pace: "Auto", letters in any case,
    // blanks around it allowed. Any other text is a number.
    static bool NamesAuto(std::string_view text);
    bool Paced() const { return atATime == kAuto; }
    // Whether servers of this address's family are asked.
    bool Asks(const Q3::ServerAddress& address) const;

private:
    static int defaultProtocol();
    static int16_t defaultAtATime();
    static int defaultTimeOut();
    static bool defaultLan();
    static LanPorts defaultLanPorts();
    static std::string defaultGameName();
    static AddressFamilies defaultFamilies();
};
