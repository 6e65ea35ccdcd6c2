#pragma once
// The game's connectionless datagram protocol as pure functions over bytes: the master
// server's list request and reply, the status request and reply. No sockets here, so
// the parsers can be tested and fuzzed on their own.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Q3 {

// The first line of every status reply.
constexpr std::string_view kStatusReplyHeader = "\xFF\xFF\xFF\xFFstatusResponse\n";

// An address record: 4 address bytes and 2 port bytes (IPv4), or 16 and 2 (IPv6), the
// bytes as a master lists them.
constexpr size_t kAddressRecordSize = 6;
constexpr size_t kIPv6RecordSize = 18;
constexpr uint16_t kStandardServerPort = 27960;
constexpr uint16_t kMasterPort = 27950;

// The address families a refresh asks for.
enum class AddressFamilies { IPv4, IPv6, Both };

// FF FF FF FF "getservers <protocol> [empty ][full ]" CR LF
std::string ListRequest(int protocol, bool empty, bool full);
// FF FF FF FF "getserversExt <game> <protocol>[ empty][ full]", then " ipv4" or " ipv6" when
// only one family is asked for: the request of masters reached over IPv6.
std::string ExtListRequest(std::string_view gameName, int protocol, bool empty, bool full,
                           AddressFamilies families);
// FF FF FF FF "getstatus", a blank and the challenge the reply must carry back.
std::string StatusRequest(std::string_view challenge);
// A fresh challenge: letters and digits from the system's cryptographic random source.
std::string NewChallenge();
// The value of a key (letters without regard to case) in the info line of a status reply;
// empty when it has none.
std::string_view StatusInfoValue(std::string_view reply, std::string_view key);
// The same in an info line alone, from its first key on, as a record keeps it.
std::string_view InfoValue(std::string_view info, std::string_view key);
// The value of key "challenge".
std::string_view StatusChallenge(std::string_view reply);

// The 6-byte address records of master replies, in order. data may hold several
// datagrams one after the other. Records are a backslash and 6 bytes, read one by
// one, so bytes 92 inside a record are fine; the end marker "\EOT\0\0\0" closes a
// datagram's records and is never a record; headers and damage are skipped.
void MasterRecords(std::string_view data, std::vector<std::string>& records);

// True when a master datagram is a list: it begins with FF FF FF FF "getserversResponse".
bool IsListReply(std::string_view datagram);
// False for a record that cannot be a game server: the address 0.0.0.0 or
// 255.255.255.255, a multicast address (224.0.0.0/4), ::, an IPv6 multicast address
// (ff00::/8) or the port 0.
bool IsServerRecord(std::string_view record);
bool IsIPv6Record(std::string_view record);

// "a.b.c.d" of a 6-byte record, the IPv6 address (no brackets) of an 18-byte one.
std::string RecordAddress(std::string_view record);
// The port in decimal, "27960" when it is 0.
std::string RecordPort(std::string_view record);
// The 6-byte record of an IPv4 address (host order) and port.
std::string MakeRecord(uint32_t address, uint16_t port);
// The record of "a.b.c.d" and a port; empty when the text is no IPv4 address.
std::string MakeRecord(std::string_view dottedAddress, uint16_t port);
// The 18-byte record of an IPv6 address (16 bytes, network order) and port.
std::string MakeIPv6Record(const uint8_t* address, uint16_t port);
// "a.b.c.d:port" or "[v6]:port" of a record, as the user sees a server's address and the
// settings keep it.
std::string AddressText(std::string_view record);
// The record of "a.b.c.d:port" or "[v6]:port" (a decimal port from 1 to 65535, nothing
// around it); empty when the text is no game server's address.
std::string AddressRecord(std::string_view text);

// One player line of a status reply. The game's server writes score, ping and the name
// in double quotes as it stands, quotes inside the name included, so the name runs from
// the line's first quote to its last (to the end when there is only one); score and ping
// are the first two words before it. A line without any quote is all name.
struct PlayerLine {
    std::string score;
    std::string ping;
    std::string name;
    // The engine gives its bots a ping of 0.
    bool IsBot() const { return ping == "0"; }
};
PlayerLine ParsePlayerLine(std::string_view line);
// The player lines of a server, each ended by LF; a last line without its LF counts.
std::vector<PlayerLine> ParsePlayerLines(std::string_view players);
// True when the text holds at least one line and each is a whole number for the score, one
// for the ping and a quoted name, as the engine writes them.
bool HoldsOnlyPlayerLines(std::string_view players);

// A text without the game's colour codes: a "^" goes together with the character after
// it. A "^" at the very end colours nothing and stays, as the game shows it.
std::string StripColourCodes(std::string_view text);

// True when text is not empty and holds CR or LF.
bool HasLineBreak(std::string_view text);

// The leading decimal number of a text, leading blanks skipped; 0 when there is none.
double TextNumber(std::string_view text);
// A whole number from TextNumber, halves rounded to the even neighbour.
int64_t WholeNumber(std::string_view text);
// A number in decimal without a trailing ".0".
std::string NumberText(double value);

} // namespace Q3
