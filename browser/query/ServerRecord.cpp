/*
 * Carries a server between three forms: the record in memory, the saved table's column of texts,
 * and the binary address record of 6 or 18 bytes. textOf serves both directions for the properties
 * saved as they stand, while SavedCell and FromSavedRow each handle the rest, so a change to how
 * one writes a cell must be matched in the other. ToSavedRow is SavedCell run over the properties
 * in order.
 */
#include "browser/query/ServerRecord.h"

#include "browser/query/Q3Protocol.h"
#include "core/HostPort.h"
#include "core/TextCase.h"

#include <limits>

namespace Q3 {

namespace {
// Emptiness is settled before the conversion, so a ping that was never measured stays apart from a
// ping of 0.
std::optional<int64_t> wholeOf(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    return WholeNumber(text);
}

std::optional<double> numberOf(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    return TextNumber(text);
}

// Takes exactly the spellings YesNoText writes; other text, "yes" included, reads as unknown and
// not as No.
std::optional<bool> yesNoOf(const std::string& text) {
    if (text == "Yes")
        return true;
    if (text == "No")
        return false;
    return std::nullopt;
}

ServerAddress addressOf(const std::string& host, const std::string& port) {
    ServerAddress address;
    // Host text that is no address gives up the port too, so the result is the empty address and
    // not a port without a host.
    if (!address.host.setAddress(QString::fromLatin1(host.data(), qsizetype(host.size()))))
        return {};
    const int64_t number = WholeNumber(port);
    // The range is checked on the 64-bit number, before narrowing: 65537 cast straight to 16 bits
    // would become port 1, while here it becomes 0, which means none.
    address.port = number >= 1 && number <= std::numeric_limits<uint16_t>::max()
                       ? static_cast<uint16_t>(number)
                       : 0;
    return address;
}

// The record's text a saved row holds as it is; null for the rows made from its address,
// numbers and answers. For a const record and a record being filled alike.
template <typename Record> auto* textOf(Record& server, Property property) {
    switch (property) {
    case pName:
        return &server.name;
    case pMap:
        return &server.map;
    case pGameType:
        return &server.gameType;
    case pMod:
        return &server.mod;
    case pPlayers:
        return &server.players;
    case pAdmin:
        return &server.admin;
    case pEmail:
        return &server.email;
    case pLocation:
        return &server.location;
    case pMotd:
        return &server.motd;
    case pGameStartup:
        return &server.gameStartup;
    case pProtocol:
        return &server.protocol;
    default:
        // The cast gives the null the same pointer type as the other returns, which the deduced
        // return type needs: const for a const record, writable for one being filled.
        return static_cast<decltype(&server.name)>(nullptr);
    }
}
} // namespace

std::string ServerAddress::HostText() const {
    if (host.isNull())
        return {};
    // Dotted IPv4 text is made here: the way through QString costs more than the rest of a
    // saved row.
    bool ipv4 = false;
    const quint32 address = host.toIPv4Address(&ipv4);
    if (!ipv4 || host.protocol() != QAbstractSocket::IPv4Protocol)
        return host.toString().toStdString();
    std::string text;
    // Highest byte first: 0x7F000001 gives 127, 0, 0 and 1 at the shifts 24, 16, 8 and 0, with no
    // dot after the last.
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += std::to_string(address >> shift & 0xff);
        if (shift > 0)
            text += '.';
    }
    return text;
}

std::string ServerAddress::Text() const {
    if (host.isNull())
        return {};
    return HostPortText(HostText(), std::to_string(port));
}

std::string ServerAddress::Record() const {
    // The 18 bytes have room for address and port only, so an address with a scope gets no record
    // rather than one that has lost its scope.
    if (isIPv6())
        return host.scopeId().isEmpty() ? MakeIPv6Record(host.toIPv6Address().c, port)
                                        : std::string();
    bool ipv4 = false;
    const quint32 address = host.toIPv4Address(&ipv4);
    return ipv4 && host.protocol() == QAbstractSocket::IPv4Protocol ? MakeRecord(address, port)
                                                                    : std::string();
}

ServerAddress ServerAddress::OfRecord(std::string_view record) {
    // Through unsigned char, since a byte above 127 in a signed char would turn negative and spoil
    // the shifts below.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(record[i]); };
    ServerAddress address;
    size_t at = 4;
    if (IsIPv6Record(record)) {
        address.host = QHostAddress(reinterpret_cast<const quint8*>(record.data()));
        at = 16;
    } else if (record.size() == kAddressRecordSize) {
        address.host = QHostAddress(quint32(byte(0)) << 24 | quint32(byte(1)) << 16 |
                                    quint32(byte(2)) << 8 | quint32(byte(3)));
    } else {
        return {};
    }
    // The port follows the address with its high byte first: 0x6D 0x38 is 27960. A record with
    // port 0 does not come back unchanged from Record, as the standard port has taken its place.
    const auto port = static_cast<uint16_t>(byte(at) << 8 | byte(at + 1));
    address.port = port == 0 ? kStandardServerPort : port;
    return address;
}

bool IsServerAddress(const ServerAddress& address) {
    if (address.host.isNull() || address.port == 0)
        return false;
    return IsServerRecord(address.Record());
}

std::string_view ServerRecord::Key(std::string_view key) const {
    return InfoValue(info, key);
}

std::string NumberText(std::optional<double> value) {
    return value ? NumberText(*value) : std::string();
}

std::string YesNoText(std::optional<bool> value) {
    return value ? (*value ? "Yes" : "No") : "";
}

SavedRow ToSavedRow(const ServerRecord& server) {
    SavedRow row;
    // One buffer serves the whole loop: each cell is copied into the row before the next call
    // overwrites it.
    std::string scratch;
    for (int p = 0; p < kPropertyCount; ++p)
        row[size_t(p)] = SavedCell(server, Property(p), scratch);
    return row;
}

// The view lasts only until scratch or the server's text changes, so a caller that reuses scratch
// must be done with the previous cell first.
std::string_view SavedCell(const ServerRecord& server, Property property, std::string& scratch) {
    if (const std::string* text = textOf(server, property))
        return *text;
    const ServerAddress& address = server.address;
    switch (property) {
    case pAddress:
        return scratch = address.HostText();
    case pPort:
        // Without a host the port cell stays empty too, so a server with no address does not save
        // a lone "0".
        return scratch = address.host.isNull() ? std::string() : std::to_string(address.port);
    case pRecord:
        // The file's record row holds IPv4 records only; an IPv6 server is read back from
        // its address and port.
        return scratch =
                   address.host.isNull() || address.isIPv6() ? std::string() : address.Record();
    case pPing:
        return scratch = NumberText(server.ping);
    case pPublicSlots:
        return scratch = NumberText(server.publicSlots);
    case pPrivateSlots:
        return scratch = NumberText(server.privateSlots);
    case pPlayerCount:
        return scratch = NumberText(server.playerCount);
    case pAllowDownload:
        return scratch = YesNoText(server.allowDownload);
    case pAllowVote:
        return scratch = YesNoText(server.allowVote);
    default:
        return {};
    }
}

ServerRecord FromSavedRow(const SavedRow& row) {
    ServerRecord server;
    for (int p = 0; p < kPropertyCount; ++p)
        if (std::string* text = textOf(server, Property(p)))
            *text = row[size_t(p)];
    // A 6-byte record wins over the address and port texts even where they differ. An IPv6 server
    // was saved with an empty record cell and so takes the second way.
    server.address = row[pRecord].size() == kAddressRecordSize
                         ? ServerAddress::OfRecord(row[pRecord])
                         : addressOf(row[pAddress], row[pPort]);
    server.ping = wholeOf(row[pPing]);
    server.publicSlots = numberOf(row[pPublicSlots]);
    server.privateSlots = numberOf(row[pPrivateSlots]);
    server.playerCount = wholeOf(row[pPlayerCount]);
    server.allowDownload = yesNoOf(row[pAllowDownload]);
    server.allowVote = yesNoOf(row[pAllowVote]);
    return server;
}

} // namespace Q3
