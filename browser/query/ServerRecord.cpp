#include "ServerRecord.h"

#include "Q3Protocol.h"
#include "TextCase.h"

#include <limits>

namespace Q3 {

namespace {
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

std::optional<bool> yesNoOf(const std::string& text) {
    if (text == "Yes")
        return true;
    if (text == "No")
        return false;
    return std::nullopt;
}

ServerAddress addressOf(const std::string& host, const std::string& port) {
    ServerAddress address;
    if (!address.host.setAddress(QString::fromLatin1(host.data(), qsizetype(host.size()))))
        return {};
    const int64_t number = WholeNumber(port);
    address.port = number >= 1 && number <= std::numeric_limits<uint16_t>::max()
                       ? static_cast<uint16_t>(number)
                       : 0;
    return address;
}
} // namespace

std::string ServerAddress::HostText() const {
    return host.isNull() ? std::string() : host.toString().toStdString();
}

std::string ServerAddress::Text() const {
    if (host.isNull())
        return {};
    const std::string port_ = std::to_string(port);
    return isIPv6() ? "[" + HostText() + "]:" + port_ : HostText() + ":" + port_;
}

std::string ServerAddress::Record() const {
    bool ipv4 = false;
    const quint32 address = host.toIPv4Address(&ipv4);
    return ipv4 && host.protocol() == QAbstractSocket::IPv4Protocol ? MakeRecord(address, port)
                                                                    : std::string();
}

ServerAddress ServerAddress::OfRecord(std::string_view record) {
    if (record.size() != kAddressRecordSize)
        return {};
    auto byte = [&](size_t i) { return static_cast<unsigned char>(record[i]); };
    ServerAddress address;
    address.host = QHostAddress(quint32(byte(0)) << 24 | quint32(byte(1)) << 16 |
                                quint32(byte(2)) << 8 | quint32(byte(3)));
    const auto port = static_cast<uint16_t>(byte(4) << 8 | byte(5));
    address.port = port == 0 ? kStandardServerPort : port;
    return address;
}

bool IsServerAddress(const ServerAddress& address) {
    if (address.host.isNull() || address.port == 0)
        return false;
    if (!address.isIPv6())
        return IsServerRecord(address.Record());
    return !address.host.isMulticast() && address.host != QHostAddress(QHostAddress::AnyIPv6);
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
    if (!server.address.host.isNull()) {
        row[pAddress] = server.address.HostText();
        row[pPort] = std::to_string(server.address.port);
        row[pRecord] = server.address.Record();
    }
    row[pName] = server.name;
    row[pPing] = NumberText(server.ping);
    row[pMap] = server.map;
    row[pGameType] = server.gameType;
    row[pMod] = server.mod;
    row[pPublicSlots] = NumberText(server.publicSlots);
    row[pPrivateSlots] = NumberText(server.privateSlots);
    row[pPlayerCount] = NumberText(server.playerCount);
    row[pPlayers] = server.PlayerText();
    row[pAdmin] = server.admin;
    row[pEmail] = server.email;
    row[pLocation] = server.location;
    row[pMotd] = server.motd;
    row[pAllowDownload] = YesNoText(server.allowDownload);
    row[pAllowVote] = YesNoText(server.allowVote);
    row[pGameStartup] = server.gameStartup;
    row[pProtocol] = server.protocol;
    return row;
}

ServerRecord FromSavedRow(const SavedRow& row) {
    ServerRecord server;
    server.address = row[pRecord].size() == kAddressRecordSize
                         ? ServerAddress::OfRecord(row[pRecord])
                         : addressOf(row[pAddress], row[pPort]);
    server.name = row[pName];
    server.ping = wholeOf(row[pPing]);
    server.map = row[pMap];
    server.gameType = row[pGameType];
    server.mod = row[pMod];
    server.publicSlots = numberOf(row[pPublicSlots]);
    server.privateSlots = numberOf(row[pPrivateSlots]);
    server.playerCount = wholeOf(row[pPlayerCount]);
    server.players = row[pPlayers];
    server.admin = row[pAdmin];
    server.email = row[pEmail];
    server.location = row[pLocation];
    server.motd = row[pMotd];
    server.allowDownload = yesNoOf(row[pAllowDownload]);
    server.allowVote = yesNoOf(row[pAllowVote]);
    server.gameStartup = row[pGameStartup];
    server.protocol = row[pProtocol];
    return server;
}

} // namespace Q3
