#pragma once
// What a refresh asks and how, read once when it starts and handed to c_Q3Net, which takes
// the values as they stand: the settings fill it for the browser, the command line for
// fwquery. A field left alone holds the settings table's default.
#include "MasterList.h"
#include "Q3Protocol.h"
#include "ServerRecord.h"

#include <cstdint>
#include <string>

using Q3::AddressFamilies;

struct QueryOptions {
    // The game's protocol: asked of the masters and required of a status reply.
    int protocol = defaultProtocol();
    // The game's name in the list request to masters reached over IPv6.
    std::string gameName = defaultGameName();
    // The masters asked (never empty after FromSettings) and the entries left out of the
    // list as written, which the refresh reports once.
    MasterList masters;
    int16_t atATime = defaultAtATime();           // status queries in flight at once, 1 or more
    int timeOutMs = defaultTimeOut();             // one status query's time-out, 1 ms or more
    AddressFamilies families = defaultFamilies(); // nothing goes over a family left out
    bool lan = false;                             // also ask the local network

    // The browser's settings; a time-out below 1 ms reads as the default, a number of
    // queries below 1 as 1, a master list with no usable entry as the default masters.
    static QueryOptions FromSettings();
    // Whether servers of this address's family are asked.
    bool Asks(const Q3::ServerAddress& address) const;

private:
    static int defaultProtocol();
    static int16_t defaultAtATime();
    static int defaultTimeOut();
    static std::string defaultGameName();
    static AddressFamilies defaultFamilies();
};
