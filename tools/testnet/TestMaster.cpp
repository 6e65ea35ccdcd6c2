/*
 * Plays a master server on UDP sockets: readPending() records each datagram and passes it on by
 * its prefix. A list request goes to answer(), which builds the datagrams, after a delay if one is
 * set, and queues them for sendSome() to send in bursts. A heartbeat starts a handshake:
 * heartbeat() sends a challenge, and infoResponse() adds the sender to the records once it comes
 * back. Both paths share options_.records, so a newly registered server shows up in later lists.
 * start() has to succeed before port() and Text() give a usable address.
 */
#include "tools/testnet/TestMaster.h"

#include <QNetworkDatagram>
#include <QTimer>

#include <algorithm>

namespace {
const std::string kHeader = "\xFF\xFF\xFF\xFFgetserversResponse";
const std::string kExtHeader = "\xFF\xFF\xFF\xFFgetserversExtResponse";
const std::string kExtRequest = "\xFF\xFF\xFF\xFFgetserversExt ";
// The length is given because the marker ends in three zero bytes, which a plain string literal
// would lose.
const std::string kEndMarker("\\EOT\0\0\0", 7);
const std::string kHeartbeat = "\xFF\xFF\xFF\xFFheartbeat ";
const std::string kInfoResponse = "\xFF\xFF\xFF\xFFinfoResponse\n";

} // namespace

std::string MasterRecord(const QHostAddress& address, quint16 port) {
    // The port goes high byte first: 27960 is 0x6D38 and becomes the bytes 6D 38.
    const std::string portBytes{char(port >> 8), char(port & 255)};
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return std::string(reinterpret_cast<const char*>(address.toIPv6Address().c), 16) +
               portBytes;
    const uint32_t a = address.toIPv4Address();
    return std::string{char(a >> 24), char(a >> 16), char(a >> 8), char(a)} + portBytes;
}

namespace {

// The length alone tells the families apart: 16 address bytes and 2 for the port, against 4 and 2.
bool isIPv6Record(const std::string& record) {
    return record.size() == 18;
}

// The records a "getserversExt" request asks for: its last word may name one family.
std::vector<std::string> ofFamilyAsked(const std::string& request,
                                       const std::vector<std::string>& records) {
    // Only the exact words "ipv4" and "ipv6" filter; with another last word, such as "full", both
    // families are kept.
    const std::string last = request.substr(request.find_last_of(' ') + 1);
    std::vector<std::string> kept;
    for (const std::string& record : records)
        if ((last != "ipv4" || !isIPv6Record(record)) && (last != "ipv6" || isIPv6Record(record)))
            kept.push_back(record);
    return kept;
}

// The value of key in an info string "\key\value\...".
std::string infoValue(const std::string& info, const std::string& key) {
    const std::string marker = "\\" + key + "\\";
    const size_t at = info.find(marker);
    if (at == std::string::npos)
        return {};
    const size_t start = at + marker.size();
    // A value that ends the string has no delimiter after it; the count is then larger than the
    // rest, and substr() stops at the end.
    return info.substr(start, info.find_first_of("\\\n", start) - start);
}
} // namespace

std::vector<std::string> BuildMasterReply(const std::vector<std::string>& records, int maxDatagram,
                                          bool endMarkerOnEveryDatagram) {
    std::vector<std::string> datagrams;
    // The floor of 14 bytes past the header holds one record with its backslash and the end
    // marker, 7 bytes each, so even a tiny maximum makes progress.
    const size_t limit = size_t(std::max<int>(maxDatagram, int(kHeader.size() + 14)));
    std::string current = kHeader;
    for (const std::string& record : records) {
        if (isIPv6Record(record))
            continue;
        // Room for the end marker is kept in each datagram, since any of them may turn out to be
        // the last. At 1400 bytes, the 22 byte header leaves space for 195 records.
        if (current.size() + 7 + kEndMarker.size() > limit) {
            if (endMarkerOnEveryDatagram)
                current += kEndMarker;
            datagrams.push_back(current);
            current = kHeader;
        }
        current += '\\';
        current += record;
    }
    // An empty list still gives one datagram, with just the header and the end marker.
    current += kEndMarker;
    datagrams.push_back(current);
    return datagrams;
}

std::vector<std::string> BuildExtMasterReply(const std::vector<std::string>& records,
                                             int maxDatagram) {
    std::vector<std::string> datagrams;
    // Here the floor is 26 bytes: the slash, the longest record of 18 and the end marker of 7.
    const size_t limit = size_t(std::max<int>(maxDatagram, int(kExtHeader.size() + 26)));
    std::string current = kExtHeader;
    for (const std::string& record : records) {
        if (current.size() + 1 + record.size() + kEndMarker.size() > limit) {
            datagrams.push_back(current);
            current = kExtHeader;
        }
        // The separator tells the reader how many bytes follow: 18 after a slash, 6 after a
        // backslash.
        current += isIPv6Record(record) ? '/' : '\\';
        current += record;
    }
    current += kEndMarker;
    datagrams.push_back(current);
    return datagrams;
}

TestMaster::TestMaster(QObject* parent)
    : QObject(parent) {
    connect(&socket_, &QUdpSocket::readyRead, this, [this] { readPending(socket_); });
    connect(&socket6_, &QUdpSocket::readyRead, this, [this] { readPending(socket6_); });
    pacer_.setSingleShot(true);
    connect(&pacer_, &QTimer::timeout, this, &TestMaster::sendSome);
}

// Sends the queue from nextOut_ on and, after a full burst, lets the timer call it again. With a
// burst of 32, a reply of 100 datagrams goes out as 32, 32, 32 and 4.
void TestMaster::sendSome() {
    int sent = 0;
    while (nextOut_ < outgoing_.size()) {
        if (options_.burst > 0 && sent == options_.burst) {
            pacer_.start(1);
            return;
        }
        const Outgoing& out = outgoing_[nextOut_++];
        // Otherwise the reply leaves from the socket that took the request, so the asker sees the
        // address it wrote to.
        QUdpSocket& from = options_.answerFromOtherPort ? other_ : *out.socket;
        from.writeDatagram(out.data.data(), qint64(out.data.size()), out.to, out.port);
        ++sent;
    }
    // The queue is emptied only once it has been sent to its end, so nextOut_ stays valid across
    // the pauses.
    outgoing_.clear();
    nextOut_ = 0;
}

bool TestMaster::start(const MasterOptions& options, std::string* error) {
    options_ = options;
    if (!socket_.bind(QHostAddress(QString::fromStdString(options.address)), options.port)) {
        if (error)
            *error = "cannot listen on " + options.address + ":" + std::to_string(options.port) +
                     ": " + socket_.errorString().toStdString();
        return false;
    }
    // port() is the port really bound, so with options.port at 0 the IPv6 socket gets the same one
    // the system chose for the first.
    if (!options.ipv6Address.empty() &&
        !socket6_.bind(QHostAddress(QString::fromStdString(options.ipv6Address)), port())) {
        if (error)
            *error = "cannot listen on [" + options.ipv6Address + "]:" + std::to_string(port()) +
                     ": " + socket6_.errorString().toStdString();
        return false;
    }
    // Port 0 lets the system pick a free port, which differs from the listening one.
    if (options.answerFromOtherPort &&
        !other_.bind(QHostAddress(QString::fromStdString(options.address)), 0)) {
        if (error)
            *error = "cannot bind a second socket: " + other_.errorString().toStdString();
        return false;
    }
    return true;
}

std::string TestMaster::Text(bool ipv6) const {
    const std::string& host = ipv6 ? options_.ipv6Address : options_.address;
    // Only an IPv6 address contains a colon, and it needs brackets to set it apart from the port.
    const bool bracketed = host.find(':') != std::string::npos;
    return (bracketed ? "[" + host + "]" : host) + ":" + std::to_string(port());
}

void TestMaster::readPending(QUdpSocket& socket) {
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket.receiveDatagram();
        const QByteArray data = datagram.data();
        std::string request(data.constData(), size_t(data.size()));
        // Stored before it is sorted, so requests() also lists heartbeats and datagrams that get
        // no answer.
        requests_.push_back(request);
        Q_EMIT requestReceived(request);
        if (options_.acceptHeartbeats && request.rfind(kHeartbeat, 0) == 0) {
            heartbeat(socket, datagram.senderAddress(), quint16(datagram.senderPort()));
            continue;
        }
        if (options_.acceptHeartbeats && request.rfind(kInfoResponse, 0) == 0) {
            infoResponse(request, datagram.senderAddress(), quint16(datagram.senderPort()));
            continue;
        }
        if (request.rfind("\xFF\xFF\xFF\xFFgetservers ", 0) != 0 &&
            request.rfind(kExtRequest, 0) != 0)
            continue;
        // The current request is already in the list, so with ignoreRequests at 2 the third
        // datagram is the first that can be answered.
        if (int(requests_.size()) <= options_.ignoreRequests)
            continue;
        answer(request, socket, datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

void TestMaster::answer(const std::string& request, QUdpSocket& socket, const QHostAddress& to,
                        quint16 toPort) {
    const bool ext = request.rfind(kExtRequest, 0) == 0;
    // The request and the address are captured by value, because the caller's copies are gone when
    // a delayed reply runs. The socket is a member, and the timer is dropped along with this
    // object.
    auto send = [this, request, ext, socket = &socket, to, toPort] {
        // The list is read when the delay is over, so a server registered in the meantime is
        // included.
        std::vector<std::string> parts = options_.rawReply;
        if (parts.empty())
            parts = ext ? BuildExtMasterReply(ofFamilyAsked(request, options_.records),
                                              options_.maxDatagram)
                        : BuildMasterReply(options_.records, options_.maxDatagram,
                                           options_.endMarkerOnEveryDatagram);
        for (std::string& part : parts)
            outgoing_.push_back({std::move(part), to, toPort, socket});
        // During a pause the new datagrams just wait in the queue, and the pacer sends them after
        // the earlier ones.
        if (!pacer_.isActive())
            sendSome();
    };
    if (options_.delayMs > 0)
        QTimer::singleShot(options_.delayMs, this, send);
    else
        send();
}

void TestMaster::heartbeat(QUdpSocket& socket, const QHostAddress& from, quint16 port) {
    const std::string challenge = "tm" + std::to_string(++nextChallenge_);
    // Stored with the sender's record, so the challenge counts only when it comes back from the
    // same address and port.
    challenges_.emplace_back(MasterRecord(from, port), challenge);
    const std::string request = "\xFF\xFF\xFF\xFFgetinfo " + challenge;
    socket.writeDatagram(request.data(), qint64(request.size()), from, port);
}

void TestMaster::infoResponse(const std::string& reply, const QHostAddress& from, quint16 port) {
    const std::string record = MasterRecord(from, port);
    const std::string challenge = infoValue(reply, "challenge");
    const auto asked = std::find(challenges_.begin(), challenges_.end(),
                                 std::pair<std::string, std::string>(record, challenge));
    if (challenge.empty() || asked == challenges_.end())
        return;
    // A challenge works once. It is used up even if the server is already listed, in which case
    // neither a second record nor a signal follows.
    challenges_.erase(asked);
    if (std::find(options_.records.begin(), options_.records.end(), record) !=
        options_.records.end())
        return;
    options_.records.push_back(record);
    Q_EMIT serverRegistered(record);
}
