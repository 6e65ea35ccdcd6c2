#pragma once
// What fwquery prints, from the records of the servers that answered: tab-separated lines
// or JSON on standard output, and the run's summary on standard error.
#include "browser/query/Q3Protocol.h"
#include "browser/query/ServerRecord.h"
#include "tools/fwquery/FwqueryOptions.h"

#include <QJsonObject>

#include <functional>
#include <string>
#include <vector>

// The servers to print, as they stand in the table: a run's records are big, so no copies.
using ServerRefs = std::vector<std::reference_wrapper<const Q3::ServerRecord>>;
// Whether a server was found by the local-network search; none is when not given.
using LanTest = std::function<bool(const Q3::ServerRecord&)>;

// address:port, ping, players/slots, game type, mod, map, the name without colour codes,
// the country code (empty when unknown) and "lan" for a server of the local network
// (else empty), tab-separated, in UTF-8; tabs and control characters in fields become
// blanks, so a line always has exactly its columns. No line end.
std::string ServerLine(const Q3::ServerRecord& server, bool lan = false);
// The server's players, a line each: an empty first column, score, ping, plain name.
std::string PlayerLinesText(const Q3::ServerRecord& server);
// Every server's line, each with its players under it when withPlayers is set.
std::string TextOutput(const ServerRefs& servers, bool withPlayers, const LanTest& lan = {});

// Numbers as numbers, null where the server sent none (and for an unknown country); names
// also without colour codes; "lan" true for a server of the local network.
QJsonObject ServerJson(const Q3::ServerRecord& server, bool lan = false);
// An indented JSON array of the servers.
std::string JsonOutput(const ServerRefs& servers, const LanTest& lan = {});

// Stable: servers equal in the order's key keep the table's order. Players: most first.
void SortServers(ServerRefs& servers, SortOrder order);

struct RunSummary {
    int answered = 0; // servers that answered
    int total = 0;    // servers of the refresh
    int shown = 0;    // of those that answered, the ones that met the criteria
    double seconds = 0;
    int heldAt = 0; // fewest queries in flight when no socket could be opened; 0: never
    std::string heldWhy;
    unsigned long long fileLimit = 0;
    int notQueried = 0;
    std::string notQueriedWhy;
};
// The lines fwquery ends with on standard error.
std::string SummaryText(const RunSummary& summary);
