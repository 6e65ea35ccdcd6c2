#include "Q3Protocol.h"

#include "HostPort.h"
#include "PatternMatch.h"
#include "TextCase.h"
#include "TextNumber.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Q3 {

namespace {
constexpr std::string_view kPrefix = "\xFF\xFF\xFF\xFF";
constexpr std::string_view kEndMarker{"EOT\0\0\0", 6};
constexpr std::string_view kStatusHeader = "\xFF\xFF\xFF\xFFstatusResponse\n";
constexpr size_t kChallengeLength = 12; // 71 bits; the game's engine takes up to 128
constexpr std::string_view kListHeader = "\xFF\xFF\xFF\xFFgetserversResponse";

std::string gameTypeName(std::string_view value) {
    if (value == "0")
        return "FFA";
    if (value == "1")
        return "1v1";
    if (value == "3")
        return "DeathMatch";
    if (value == "4")
        return "CTF";
    return std::string(value);
}

// The property a key of the info line sets, or -1.
int propertyOfKey(std::string_view key) {
    struct KeyProperty {
        std::string_view key;
        int property;
    };
    static constexpr KeyProperty table[] = {
        {"sv_hostname", pName},
        {"mapname", pMap},
        {"g_gametype", pGameType},
        {"gamename", pMod},
        {"sv_maxclients", pPublicSlots},
        {"sv_privateclients", pPrivateSlots},
        {"administrator:", pAdmin},
        {"email", pEmail},
        {"location", pLocation},
        {"g_motd", pMotd},
        {"sv_allowdownload", pAllowDownload},
        {"g_allowvote", pAllowVote},
        {"gamestartup", pGameStartup},
        {"protocol", pProtocol},
    };
    for (const auto& entry : table)
        if (EqualsNoCase(key, entry.key))
            return entry.property;
    return -1;
}

// The text field a key of the info line sets as it stands; nullptr for the others.
std::string* textField(ServerRecord& record, int property) {
    switch (property) {
    case pAdmin:
        return &record.admin;
    case pEmail:
        return &record.email;
    case pLocation:
        return &record.location;
    case pMotd:
        return &record.motd;
    case pGameStartup:
        return &record.gameStartup;
    default:
        return nullptr;
    }
}

// Takes the value of a key into its field; false when the value makes the reply unusable.
bool takeValue(ServerRecord& record, int property, std::string_view value,
               std::string_view protocol) {
    switch (property) {
    case pName:
        if (TrimBlanks(value).empty())
            return false;
        record.name.assign(value);
        break;
    case pProtocol:
        if (!EqualsNoCase(value, protocol))
            return false;
        record.protocol.assign(value);
        break;
    case pGameType:
        record.gameType = gameTypeName(value);
        break;
    case pMod:
        record.mod = ContainsNoCase(value, "baseq3") ? std::string("None") : std::string(value);
        break;
    case pMap:
        record.map.assign(value);
        break;
    case pPrivateSlots:
        record.privateSlots = TextNumber(value);
        break;
    case pAllowDownload:
        record.allowDownload = TextNumber(value) == 1;
        break;
    case pAllowVote:
        record.allowVote = TextNumber(value) == 1;
        break;
    default:
        if (std::string* text = textField(record, property))
            text->assign(value);
        break;
    }
    return true;
}
} // namespace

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
    for (size_t i = 0; i < kChallengeLength; ++i)
        challenge[i] = kSymbols[random[i] % kSymbols.size()];
    return challenge;
}

std::string_view StatusInfoValue(std::string_view reply, std::string_view key) {
    if (reply.size() <= kStatusHeader.size() ||
        !EqualsNoCase(reply.substr(0, kStatusHeader.size()), kStatusHeader) ||
        reply[kStatusHeader.size()] != '\\')
        return {};
    const std::string_view info = reply.substr(kStatusHeader.size() + 1);
    return InfoValue(info.substr(0, info.find('\n')), key);
}

std::string_view InfoValue(std::string_view info, std::string_view key) {
    size_t p = 0;
    while (p < info.size()) {
        const size_t keyEnd = info.find('\\', p);
        if (keyEnd == std::string_view::npos)
            return {};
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

bool IsListReply(std::string_view datagram) {
    return datagram.substr(0, kListHeader.size()) == kListHeader;
}

bool IsServerRecord(std::string_view record) {
    if (record.size() != kAddressRecordSize)
        return false;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(record[i]); };
    const uint32_t address = uint32_t(byte(0)) << 24 | uint32_t(byte(1)) << 16 |
                             uint32_t(byte(2)) << 8 | uint32_t(byte(3));
    const bool multicast = (address >> 28) == 0xE;
    const bool port0 = byte(4) == 0 && byte(5) == 0;
    return address != 0 && address != 0xFFFFFFFFu && !multicast && !port0;
}

std::string RecordAddress(std::string_view record) {
    std::string text;
    for (size_t i = 0; i < 4 && i < record.size(); ++i) {
        if (i)
            text += '.';
        text += std::to_string(static_cast<unsigned char>(record[i]));
    }
    return text;
}

std::string RecordPort(std::string_view record) {
    if (record.size() < kAddressRecordSize)
        return std::to_string(kStandardServerPort);
    const unsigned port =
        static_cast<unsigned char>(record[4]) * 256u + static_cast<unsigned char>(record[5]);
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

std::string AddressText(std::string_view record) {
    return RecordAddress(record) + ':' + RecordPort(record);
}

std::string AddressRecord(std::string_view text) {
    const size_t colon = text.rfind(':');
    // The port as written, without leading zeros, and no blanks around the text.
    if (colon == std::string_view::npos || colon + 1 >= text.size() || text[colon + 1] == '0' ||
        TrimBlanks(text).size() != text.size())
        return {};
    const HostPort address = ParseHostPort(text, 0);
    if (!address.ok() || address.isIPv6())
        return {};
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

int64_t WholeNumber(std::string_view text) {
    const double value = RoundHalfEven(TextNumber(text));
    constexpr double lo = double(std::numeric_limits<int64_t>::min());
    constexpr double hi = 9.2e18;
    if (!(value > lo))
        return std::numeric_limits<int64_t>::min();
    if (value > hi)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(value);
}

std::string NumberText(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<int64_t>(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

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
    const auto whole = [](std::string_view word) {
        if (!word.empty() && word.front() == '-')
            word.remove_prefix(1);
        return !word.empty() &&
               std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::vector<std::string_view> lines = SplitText(players, '\n', SplitMode::Ended);
    return !lines.empty() && std::all_of(lines.begin(), lines.end(), [&](std::string_view line) {
        const PlayerLine player = ParsePlayerLine(line);
        return line.find('"') != std::string_view::npos && whole(player.score) &&
               whole(player.ping);
    });
}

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

bool ParseStatusReply(std::string_view data, std::string_view protocol, int64_t ping,
                      ServerRecord& record) {
    if (data.size() < 20)
        return false;
    const bool cut = data.size() > kMaxStatusBytes;
    data = data.substr(0, kMaxStatusBytes);
    // The first piece (up to the first backslash) must be the header line itself.
    const size_t firstSlash = data.find('\\');
    if (firstSlash == std::string_view::npos)
        return false;
    if (!EqualsNoCase(data.substr(0, firstSlash), kStatusHeader))
        return false;
    const std::string_view rest = data.substr(kStatusHeader.size() + 1);
    const size_t lineEnd = rest.find('\n');
    std::string_view info = rest;
    if (lineEnd == std::string_view::npos) {
        record.players.clear();
    } else {
        std::string_view players = rest.substr(lineEnd + 1);
        if (cut)
            players = players.substr(0, players.rfind('\n') + 1);
        record.players.assign(players);
        info = rest.substr(0, lineEnd);
    }

    double maxClients = -1; // sv_maxclients of this reply, when taken
    bool protocolKey = false;
    std::string_view reportedProtocol;
    size_t p = 0;
    while (p <= info.size()) {
        const size_t keyEnd = info.find('\\', p);
        if (keyEnd == std::string_view::npos)
            break; // a last piece without a partner
        const std::string_view key = info.substr(p, keyEnd - p);
        size_t valueEnd = info.find('\\', keyEnd + 1);
        if (valueEnd == std::string_view::npos)
            valueEnd = info.size();
        const std::string_view value =
            info.substr(keyEnd + 1, std::min(valueEnd - keyEnd - 1, kMaxInfoValue));
        p = valueEnd + 1;

        if (HasLineBreak(key) || HasLineBreak(value))
            return false;
        if (EqualsNoCase(key, "com_protocol")) {
            reportedProtocol = value; // newer engines name it so; not checked
            continue;
        }
        const int property = propertyOfKey(key);
        if (property == pProtocol)
            protocolKey = true;
        if (property == pPublicSlots) {
            const double slots = TextNumber(value);
            if (slots > 0 && slots < 256)
                maxClients = slots;
        } else if (property >= 0 && !takeValue(record, property, value, protocol)) {
            return false;
        }
    }

    if (!protocolKey && !reportedProtocol.empty())
        record.protocol.assign(reportedProtocol);
    // From this reply's slots only: the private slots of a reply without a usable
    // sv_maxclients must not come off the count again at every refresh.
    if (maxClients > 0)
        record.publicSlots = maxClients - record.privateSlots.value_or(0);
    else if (!record.publicSlots)
        record.publicSlots = 0;
    record.ping = ping;
    record.playerCount = int64_t(std::count(record.players.begin(), record.players.end(), '\n'));
    record.info.assign(info);
    return true;
}

} // namespace Q3
