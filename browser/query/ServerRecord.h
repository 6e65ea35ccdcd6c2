#pragma once
// One game server as the browser knows it: its address with its family, what its latest
// status reply said (numbers as numbers, the player lines and the info line as sent), and the
// conversion to and from the saved table's row of texts ("slist.txt"), done only there.
#include <QHostAddress>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Q3 {

// A game server's address: IPv4 or IPv6, and the port (0: none).
struct ServerAddress {
    QHostAddress host;
    uint16_t port = 0;

    bool isIPv6() const { return host.protocol() == QAbstractSocket::IPv6Protocol; }
    // "a.b.c.d", or an IPv6 address without brackets; empty for none.
    std::string HostText() const;
    // "a.b.c.d:port" or "[v6]:port", as the user sees it; empty for none.
    std::string Text() const;
    // The 6-byte record of an IPv4 address, the 18-byte one of an IPv6 address (without
    // a scope); empty for none.
    std::string Record() const;
    // The address of a 6- or 18-byte record, its port 27960 when it is 0.
    static ServerAddress OfRecord(std::string_view record);
    bool operator==(const ServerAddress& other) const {
        return port == other.port && host == other.host;
    }
};

// False for an address no game server has: none, 0.0.0.0, 255.255.255.255 or ::, a
// multicast address, or the port 0.
bool IsServerAddress(const ServerAddress& address);

struct ServerRecord {
    ServerAddress address;
    std::string name;
    std::string map;
    std::string gameType;        // "CTF", "FFA", ... or the number as sent
    std::string mod;             // "None" for the base game
    std::string protocol;        // as the server gave it
    std::optional<int64_t> ping; // ms, of the latest reply
    std::optional<int64_t> playerCount;
    std::optional<double> publicSlots; // the server's slots less the private ones
    std::optional<double> privateSlots;
    std::string players; // lines of score, ping and quoted name, as sent
    std::string admin;
    std::string email;
    std::string location;
    std::string motd;
    std::string gameStartup;
    std::optional<bool> allowDownload;
    std::optional<bool> allowVote;
    // Where the address is: a two-letter code in capitals, empty when unknown. Looked up
    // locally, never saved with the table.
    std::string country;
    // The latest reply's info line, as sent: one text rather than a string a key keeps a
    // big table small.
    std::string info;

    // The player lines, each ended by LF (the last one may lack it).
    const std::string& PlayerText() const { return players; }
    // The value of a key of the info line (letters without regard to case); empty when
    // it has none.
    std::string_view Key(std::string_view key) const;
};

// A number as the lists show it (see NumberText); empty for none.
std::string NumberText(std::optional<double> value);
// "Yes", "No", or empty for none.
std::string YesNoText(std::optional<bool> value);

// The rows of the saved table, one a field of the server.
enum Property : int {
    pAddress = 0,
    pPort = 1,
    pName = 2,
    pPing = 3,
    pMap = 4,
    pGameType = 5,
    pMod = 6,
    pPublicSlots = 7,
    pPrivateSlots = 8,
    pPlayerCount = 9,
    pPlayers = 10,
    pAdmin = 11,
    pEmail = 12,
    pLocation = 13,
    pMotd = 14,
    pAllowDownload = 15,
    pAllowVote = 16,
    pGameStartup = 17,
    pRecord = 18,
    pProtocol = 19,
};
constexpr int kPropertyCount = 20;
using SavedRow = std::array<std::string, kPropertyCount>;

// A server as one column of the saved table, and back. The address comes from the 6-byte
// record when the column has one, else from the address and port texts; an empty text
// reads as no number.
SavedRow ToSavedRow(const ServerRecord& server);
ServerRecord FromSavedRow(const SavedRow& row);
// One cell of ToSavedRow without the rest: a view of the server's own text, or of
// `scratch` where the cell has to be made.
std::string_view SavedCell(const ServerRecord& server, Property property, std::string& scratch);

} // namespace Q3
