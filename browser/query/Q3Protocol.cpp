/*
 * Builds the requests to master and game servers, takes their replies apart and converts server
 * addresses between record bytes and text. A master reply is recognised by IsListReply and cut up
 * by MasterRecords, which does not judge the addresses; IsServerRecord does that. A challenge from
 * NewChallenge goes out in StatusRequest and is read back from the reply by StatusChallenge.
 * Nothing here keeps state, and the views returned point into the caller's text, so they last only
 * as long as it does.
 */
#include "browser/query/Q3Protocol.h"

#include "browser/query/PatternMatch.h"
#include "core/HostPort.h"
#include "core/TextCase.h"
#include "core/TextNumber.h"

#include <QHostAddress>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Q3 {

namespace {
constexpr std::string_view kPrefix = "\xFF\xFF\xFF\xFF";
// The length is given because the marker holds zero bytes; without it the view would end after
// "EOT" and never equal a 6-byte record.
constexpr std::string_view kEndMarker{"EOT\0\0\0", 6};
constexpr size_t kChallengeLength = 12; // 71 bits; the game's engine takes up to 128
constexpr std::string_view kListHeader = "\xFF\xFF\xFF\xFFgetserversResponse";

} // namespace

// Each flag brings its own trailing blank, so without flags the request still has a blank before
// the line end.
std::string ListRequest(int protocol, bool empty, bool full) {
    std::string request(kPrefix);
    request += "getservers ";
    request += std::to_string(protocol);
    request += ' ';
    if (empty)
        request += "empty ";
    if (full)
        request += "full ";
    request += "\r\n";
    return request;
}

// Here each flag brings a leading blank and no line end follows, unlike ListRequest. Both families
// together are asked for by naming neither.
std::string ExtListRequest(std::string_view gameName, int protocol, bool empty, bool full,
                           AddressFamilies families) {
    std::string request(kPrefix);
    request += "getserversExt ";
    request += gameName;
    request += ' ';
    request += std::to_string(protocol);
    if (empty)
        request += " empty";
    if (full)
        request += " full";
    if (families == AddressFamilies::IPv4)
        request += " ipv4";
    else if (families == AddressFamilies::IPv6)
        request += " ipv6";
    return request;
}

std::string StatusRequest(std::string_view challenge) {
    std::string request(kPrefix);
    request += "getstatus ";
    request += challenge;
    return request;
}

std::string NewChallenge() {
    static constexpr std::string_view kSymbols =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One read of the system source for the whole token.
    std::array<quint32, kChallengeLength> random{};
    QRandomGenerator::system()->fillRange(random.data(), qsizetype(random.size()));
    std::string challenge(kChallengeLength, '0');
    // 2^32 is 62 times 69273666 plus 4, so the remainder favours the first four symbols by only
    // one chance in some 69 million.
    for (size_t i = 0; i < kChallengeLength; ++i)
        challenge[i] = kSymbols[random[i] % kSymbols.size()];
    return challenge;
}

std::string_view StatusInfoValue(std::string_view reply, std::string_view key) {
    // The size test also makes sure that there is a character behind the header to look at.
    if (reply.size() <= kStatusReplyHeader.size() ||
        !EqualsNoCase(reply.substr(0, kStatusReplyHeader.size()), kStatusReplyHeader) ||
        reply[kStatusReplyHeader.size()] != '\\')
        return {};
    // The leading backslash is dropped, as InfoValue expects to start on a key. Without a line
    // feed the find gives npos and the whole rest counts as the info line.
    const std::string_view info = reply.substr(kStatusReplyHeader.size() + 1);
    return InfoValue(info.substr(0, info.find('\n')), key);
}

// Walks key and value in pairs, so a value that happens to equal the key is not taken for it. In
// "map\q3dm17\ping\5" the first value ends at 10 and the next key starts at 11. The first of
// several equal keys wins, and an empty result can mean a missing key or an empty value.
std::string_view InfoValue(std::string_view info, std::string_view key) {
    size_t p = 0;
    while (p < info.size()) {
        const size_t keyEnd = info.find('\\', p);
        if (keyEnd == std::string_view::npos)
            return {};
        // The last value has no backslash behind it; min turns npos into the end of the text.
        const size_t valueEnd = std::min(info.find('\\', keyEnd + 1), info.size());
        if (EqualsNoCase(info.substr(p, keyEnd - p), key))
            return info.substr(keyEnd + 1, valueEnd - keyEnd - 1);
        p = valueEnd + 1;
    }
    return {};
}

std::string_view StatusChallenge(std::string_view reply) {
    return StatusInfoValue(reply, "challenge");
}

// Appends to records without clearing it or dropping duplicates, so the results of several calls
// can be gathered in one list.
void MasterRecords(std::string_view data, std::vector<std::string>& records) {
    size_t p = 0;
    while (p < data.size()) {
        if (data[p] != '\\') {
            // A header or damage: records go on at the next backslash.
            p = data.find('\\', p);
            if (p == std::string_view::npos)
                return;
            continue;
        }
        if (data.size() - p < 1 + kAddressRecordSize)
            return; // a cut-off record
        const std::string_view record = data.substr(p + 1, kAddressRecordSize);
        p += 1 + kAddressRecordSize;
        if (record == kEndMarker) {
            // Whatever follows the marker belongs to the next datagram, if any.
            p = data.find(kPrefix, p);
            if (p == std::string_view::npos)
                return;
            continue;
        }
        records.emplace_back(record);
    }
}

// A datagram shorter than the header is simply unequal, as substr stops at its end.
bool IsListReply(std::string_view datagram) {
    return datagram.substr(0, kListHeader.size()) == kListHeader;
}

bool IsIPv6Record(std::string_view record) {
    return record.size() == kIPv6RecordSize;
}

// The size decides how the bytes are read, and a record of neither size is refused before its
// bytes are touched.
bool IsServerRecord(std::string_view record) {
    // char may be signed, and then a byte of 0xFF would be -1 and fail the comparisons below.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(record[i]); };
    if (IsIPv6Record(record)) {
        const bool none =
            std::all_of(record.begin(), record.begin() + 16, [](char c) { return c == '\0'; });
        const bool multicast = byte(0) == 0xFF;
        return !none && !multicast && (byte(16) != 0 || byte(17) != 0);
    }
    if (record.size() != kAddressRecordSize)
        return false;
    const uint32_t address = uint32_t(byte(0)) << 24 | uint32_t(byte(1)) << 16 |
                             uint32_t(byte(2)) << 8 | uint32_t(byte(3));
    // The range 224 to 239 is exactly the first bytes whose upper four bits are 1110.
    const bool multicast = (address >> 28) == 0xE;
    const bool port0 = byte(4) == 0 && byte(5) == 0;
    return address != 0 && address != 0xFFFFFFFFu && !multicast && !port0;
}

std::string RecordAddress(std::string_view record) {
    // This QHostAddress constructor reads 16 bytes from the pointer, which the size test has
    // ensured.
    if (IsIPv6Record(record))
        return QHostAddress(reinterpret_cast<const quint8*>(record.data()))
            .toString()
            .toStdString();
    std::string text;
    for (size_t i = 0; i < 4 && i < record.size(); ++i) {
        if (i)
            text += '.';
        text += std::to_string(static_cast<unsigned char>(record[i]));
    }
    return text;
}

// The high byte comes first: 109 and 56 give 109 * 256 + 56 = 27960. A record too short to hold a
// port gets the standard one.
std::string RecordPort(std::string_view record) {
    if (record.size() < kAddressRecordSize)
        return std::to_string(kStandardServerPort);
    const size_t at = IsIPv6Record(record) ? 16 : 4;
    const unsigned port =
        static_cast<unsigned char>(record[at]) * 256u + static_cast<unsigned char>(record[at + 1]);
    return std::to_string(port == 0 ? kStandardServerPort : port);
}

std::string MakeRecord(uint32_t address, uint16_t port) {
    std::string record(kAddressRecordSize, '\0');
    record[0] = static_cast<char>(address >> 24);
    record[1] = static_cast<char>(address >> 16);
    record[2] = static_cast<char>(address >> 8);
    record[3] = static_cast<char>(address);
    record[4] = static_cast<char>(port >> 8);
    record[5] = static_cast<char>(port);
    return record;
}

// The pointer must lead to 16 readable bytes, which are copied.
std::string MakeIPv6Record(const uint8_t* address, uint16_t port) {
    std::string record(reinterpret_cast<const char*>(address), 16);
    record += static_cast<char>(port >> 8);
    record += static_cast<char>(port);
    return record;
}

std::string AddressText(std::string_view record) {
    // The brackets keep the port's colon apart from those of the address.
    if (IsIPv6Record(record))
        return '[' + RecordAddress(record) + "]:" + RecordPort(record);
    return RecordAddress(record) + ':' + RecordPort(record);
}

std::string AddressRecord(std::string_view text) {
    const size_t colon = text.rfind(':');
    // The port as written, without leading zeros, and no blanks around the text.
    if (colon == std::string_view::npos || colon + 1 >= text.size() || text[colon + 1] == '0' ||
        TrimBlanks(text).size() != text.size())
        return {};
    const HostPort address = ParseHostPort(text, 0);
    if (!address.ok())
        return {};
    if (address.isIPv6()) {
        const QHostAddress host(QString::fromStdString(address.host));
        // A record has no room for a scope, so an address with one is refused rather than
        // shortened.
        if (host.protocol() != QAbstractSocket::IPv6Protocol || !host.scopeId().isEmpty())
            return {};
        const std::string record = MakeIPv6Record(host.toIPv6Address().c, address.port);
        return IsServerRecord(record) ? record : std::string();
    }
    std::string record = MakeRecord(address.host, address.port);
    // MakeRecord takes the leading address only; the whole host must be one.
    if (record.empty() || RecordAddress(record) != address.host || !IsServerRecord(record))
        return {};
    return record;
}

std::string MakeRecord(std::string_view dotted, uint16_t port) {
    uint32_t address = 0;
    int parts = 0;
    size_t i = 0;
    while (parts < 4) {
        if (i >= dotted.size() || dotted[i] < '0' || dotted[i] > '9')
            return {};
        unsigned value = 0;
        size_t digits = 0;
        // Four digits are enough to exceed 255 and too few to overflow. A fifth is left unread and
        // then fails as a missing dot or as trailing text.
        while (i < dotted.size() && dotted[i] >= '0' && dotted[i] <= '9' && digits < 4) {
            value = value * 10 + unsigned(dotted[i] - '0');
            ++i;
            ++digits;
        }
        if (value > 255)
            return {};
        address = (address << 8) | value;
        ++parts;
        if (parts < 4) {
            if (i >= dotted.size() || dotted[i] != '.')
                return {};
            ++i;
        }
    }
    if (i != dotted.size())
        return {};
    return MakeRecord(address, port);
}

bool HasLineBreak(std::string_view text) {
    return !text.empty() && text.find_first_of("\r\n") != std::string_view::npos;
}

double TextNumber(std::string_view text) {
    return Val(text);
}

// Values beyond the range are held at its ends, because casting them would be undefined.
int64_t WholeNumber(std::string_view text) {
    const double value = RoundHalfEven(TextNumber(text));
    constexpr double lo = double(std::numeric_limits<int64_t>::min());
    // Lies a little below 2^63, about 9.223e18: the largest int64_t itself has no exact double and
    // would round up out of range.
    constexpr double hi = 9.2e18;
    // Written as a negation so that NaN lands here too.
    if (!(value > lo))
        return std::numeric_limits<int64_t>::min();
    if (value > hi)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(value);
}

// 3.0 gives "3" and 2.5 gives "2.5". From 1e15 on a whole number also takes the second path and is
// written as "1e+15". The finite test keeps infinity and NaN away from the cast.
std::string NumberText(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<int64_t>(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// Never fails: what is missing stays empty. From 12 40 "a "b" c" come the score 12, the ping 40
// and the name a "b" c.
PlayerLine ParsePlayerLine(std::string_view line) {
    PlayerLine player;
    const size_t open = line.find('"');
    if (open == std::string_view::npos) {
        player.name = line;
        return player;
    }
    const size_t close = line.rfind('"');
    player.name = close > open ? line.substr(open + 1, close - open - 1) : line.substr(open + 1);
    std::vector<std::string_view> words = SplitText(line.substr(0, open), ' ');
    // Repeated blanks leave empty pieces, which would otherwise shift the ping out of second
    // place.
    words.erase(std::remove(words.begin(), words.end(), std::string_view()), words.end());
    if (!words.empty())
        player.score = words[0];
    if (words.size() > 1)
        player.ping = words[1];
    return player;
}

std::vector<PlayerLine> ParsePlayerLines(std::string_view players) {
    std::vector<PlayerLine> lines;
    for (const std::string_view line : SplitText(players, '\n', SplitMode::Ended))
        lines.push_back(ParsePlayerLine(line));
    return lines;
}

bool HoldsOnlyPlayerLines(std::string_view players) {
    // all_of is true for no characters at all, so the test for an empty word is needed to refuse
    // "" and a lone "-".
    const auto whole = [](std::string_view word) {
        if (!word.empty() && word.front() == '-')
            word.remove_prefix(1);
        return !word.empty() &&
               std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::vector<std::string_view> lines = SplitText(players, '\n', SplitMode::Ended);
    return !lines.empty() && std::all_of(lines.begin(), lines.end(), [&](std::string_view line) {
        const PlayerLine player = ParsePlayerLine(line);
        // The quote is looked for in the line itself, because a quoted name may be empty and a
        // line without quotes also yields a name.
        return line.find('"') != std::string_view::npos && whole(player.score) &&
               whole(player.ping);
    });
}

// Pairs are taken from the left: "^1Red^" gives "Red^", and "^^1" gives "1", since the first "^"
// takes the second with it.
std::string StripColourCodes(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size())
            ++i; // the colour's character goes with it
        else
            plain += text[i];
    }
    return plain;
}

} // namespace Q3
