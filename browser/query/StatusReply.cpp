/*
 * Reads one status reply into a server's record: it checks the header, splits the info line from
 * the player lines, then walks the info line's key and value pairs through propertyOfKey and
 * takeValue. Public slots, ping and player count are set last, once the whole line has passed. The
 * record is updated in place, so a field whose key the reply lacks generally keeps what an earlier
 * reply gave it.
 */
#include "browser/query/StatusReply.h"

#include "browser/query/Q3Protocol.h"
#include "core/TextCase.h"
#include "core/TextNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Q3 {

namespace {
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
    // Ping, player count, player lines and address have no key here: a server cannot set them
    // through its info line.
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
        // A name of blanks alone drops the reply. A reply without the name's key does not come
        // through here and keeps the name the record had.
        if (TrimBlanks(value).empty())
            return false;
        record.name.assign(value);
        break;
    case pProtocol:
        // Compared as text and not as a number, so "068" does not match "68". A reply that never
        // names the key is not held to this test.
        if (!EqualsNoCase(value, protocol))
            return false;
        record.protocol.assign(value);
        break;
    case pGameType:
        record.gameType = gameTypeName(value);
        break;
    case pMod:
        // The base game's name anywhere in the value, in any case, counts as the base game.
        record.mod = ContainsNoCase(value, "baseq3") ? std::string("None") : std::string(value);
        break;
    case pMap:
        record.map.assign(value);
        break;
    case pPrivateSlots:
        record.privateSlots = TextNumber(value);
        break;
    case pAllowDownload:
        // Just the number 1 means yes; 0 or 2 sets No, while an absent key leaves the field
        // untouched.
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

bool ParseStatusReply(std::string_view data, std::string_view protocol, int64_t ping,
                      ServerRecord& record) {
    if (data.size() < 20)
        return false;
    // Noted before data is shortened, since its size no longer tells afterwards.
    const bool cut = data.size() > kMaxStatusBytes;
    data = data.substr(0, kMaxStatusBytes);
    // The first piece (up to the first backslash) must be the header line itself.
    const size_t firstSlash = data.find('\\');
    if (firstSlash == std::string_view::npos)
        return false;
    if (!EqualsNoCase(data.substr(0, firstSlash), kStatusReplyHeader))
        return false;
    // The first piece has just matched the header, so this skips exactly the header and its
    // backslash and begins at the first key.
    const std::string_view rest = data.substr(kStatusReplyHeader.size() + 1);
    const size_t lineEnd = rest.find('\n');
    std::string_view info = rest;
    if (lineEnd == std::string_view::npos) {
        // A reply without player lines empties the list, or the count below would be taken from an
        // earlier reply's players.
        record.players.clear();
    } else {
        // In a reply cut at the limit, the piece after the last LF is half a line and goes. With
        // no LF at all, rfind gives npos, npos + 1 wraps to 0 and no player text is left.
        std::string_view players = rest.substr(lineEnd + 1);
        if (cut)
            players = players.substr(0, players.rfind('\n') + 1);
        record.players.assign(players);
        info = rest.substr(0, lineEnd);
    }

    // Held back until the loop ends because the private slots may come after it in the line: 16
    // slots with 2 private ones give 14 public in either order.
    double maxClients = -1; // sv_maxclients of this reply, when taken
    bool protocolKey = false;
    std::string_view reportedProtocol;
    size_t p = 0;
    // For "mapname\q3dm17" the key ends at 7, the value at 14, the size of the line, and p becomes
    // 15, which ends the loop.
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
        // Moves on from the value's real end and not from its shortened copy, or the rest of a
        // long value would be read as the next key.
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
        // A slot count outside 1 to 255 is passed over without dropping the reply; where the key
        // comes twice, the last usable value counts.
        if (property == pPublicSlots) {
            const double slots = TextNumber(value);
            if (slots > 0 && slots < 256)
                maxClients = slots;
        } else if (property >= 0 && !takeValue(record, property, value, protocol)) {
            return false;
        }
    }

    // The checked key wins wherever it stands in the line; com_protocol fills the field only when
    // that key is absent.
    if (!protocolKey && !reportedProtocol.empty())
        record.protocol.assign(reportedProtocol);
    // From this reply's slots only: the private slots of a reply without a usable
    // sv_maxclients must not come off the count again at every refresh.
    if (maxClients > 0)
        record.publicSlots = maxClients - record.privateSlots.value_or(0);
    else if (!record.publicSlots)
        record.publicSlots = 0;
    record.ping = ping;
    // Counts the line ends of the text as stored above, so it must follow the assignment of
    // players.
    record.playerCount = int64_t(std::count(record.players.begin(), record.players.end(), '\n'));
    record.info.assign(info);
    return true;
}

} // namespace Q3
