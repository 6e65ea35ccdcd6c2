/*
 * Asks the local network for game servers over one UDP socket per address family and reports those
 * that answer. Start picks the interfaces, opens the sockets, draws a challenge and asks at once;
 * one timer asks again and another ends the search. Arriving datagrams go from ReadAnswers to
 * Take, which checks sender, limit and challenge before it emits ServerFound. The active_ flag
 * ties this together: Stop clears it, and both asking and reading look at it first, so a handler
 * may end the search from inside a signal.
 */
#include "browser/query/LanDiscovery.h"

#include "browser/query/Q3Protocol.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <algorithm>
#include <set>
#include <utility>

LanDiscovery::LanDiscovery(Clock& clock, QObject* parent)
    : QObject(parent)
    , again_(clock.CreateTimer([this] { Ask(); }))
    , end_(clock.CreateTimer([this] {
        // Stopping comes first so that a handler of Finished finds the search inactive and can
        // start the next one, which a later Stop would end.
        Stop();
        Q_EMIT Finished();
    })) {}

// Defined here because the header only declares QUdpSocket, and the owning pointers need the whole
// type to delete it.
LanDiscovery::~LanDiscovery() = default;

void LanDiscovery::Start(const LanPorts& ports, int windowMs, size_t limit,
                         Q3::AddressFamilies families) {
    Stop();
    asked_.clear();
    for (LanInterface& interface : NetworkInterfaces::current().LanInterfaces())
        if (families == Q3::AddressFamilies::Both ||
            (families == Q3::AddressFamilies::IPv6) == interface.IsIPv6())
            asked_.push_back(std::move(interface));
    // Port 0 and a reversed range are turned down before a socket is opened, leaving the search
    // inactive.
    if (asked_.empty() || ports.first == 0 || ports.first > ports.last)
        return;
    const auto ipv6 = [](const LanInterface& i) { return i.IsIPv6(); };
    if (!std::all_of(asked_.begin(), asked_.end(), ipv6))
        socket_ = Listen(QHostAddress::AnyIPv4); // Qt lets every datagram socket broadcast
    if (std::any_of(asked_.begin(), asked_.end(), ipv6))
        socket6_ = Listen(QHostAddress::AnyIPv6);
    // One socket is enough to go on: if only one family can be bound, the search runs over that
    // one.
    if (!socket_ && !socket6_)
        return;
    ports_ = ports;
    limit_ = limit;
    challenge_ = Q3::NewChallenge();
    found_.clear();
    active_ = true;
    Ask();
    // A window of 1000 ms asks again after 500. The lower bound of 1 keeps a window of 0 or 1 ms
    // from giving an interval of 0.
    again_->setInterval(std::max(windowMs / 2, 1));
    again_->start();
    end_->setInterval(std::max(windowMs, 1));
    end_->start();
}

std::unique_ptr<QUdpSocket> LanDiscovery::Listen(const QHostAddress& any) {
    auto socket = std::make_unique<QUdpSocket>();
    // Port 0 lets the system choose a free port; the servers answer to it.
    if (!socket->bind(any, 0))
        return nullptr;
    QUdpSocket* reading = socket.get();
    connect(reading, &QUdpSocket::readyRead, this, [this, reading] { ReadAnswers(reading); });
    return socket;
}

void LanDiscovery::Stop() {
    active_ = false;
    again_->stop();
    end_->stop();
    for (std::unique_ptr<QUdpSocket>* socket : {&socket_, &socket6_})
        if (*socket) {
            (*socket)->disconnect(this);
            (*socket)->close();
            // Stop can be reached from a ServerFound handler while ReadAnswers is still looping on
            // this socket. Deleting it at once would leave that loop with a dangling pointer, so
            // the event loop deletes it later.
            socket->release()->deleteLater(); // it may be reading right now
        }
}

void LanDiscovery::Ask() {
    if (!active_)
        return;
    const QByteArray request = QByteArray::fromStdString(Q3::InfoRequest(challenge_));
    if (socket_)
        for (const LanInterface& interface : asked_)
            if (!interface.IsIPv6())
                for (uint32_t port = ports_.first; port <= ports_.last; ++port)
                    socket_->writeDatagram(request, interface.askAt, quint16(port));
    if (socket6_)
        AskGroups(request);
}

void LanDiscovery::AskGroups(const QByteArray& request) {
    // An interface of several addresses is asked once: the group is the same for all.
    std::set<std::pair<int, QString>> asked;
    for (const LanInterface& interface : asked_) {
        // Two addresses on interface 3 with the same group make the same pair, so the second
        // insert fails and is skipped.
        if (!interface.IsIPv6() ||
            !asked.insert({interface.index, interface.askAt.toString()}).second)
            continue;
        // The outgoing interface is a setting of the socket, not of a datagram, so it has to be
        // set before each interface's writes.
        if (interface.index > 0)
            socket6_->setMulticastInterface(QNetworkInterface::interfaceFromIndex(interface.index));
        for (uint32_t port = ports_.first; port <= ports_.last; ++port)
            socket6_->writeDatagram(request, interface.askAt, quint16(port));
    }
}

void LanDiscovery::ReadAnswers(QUdpSocket* socket) {
    // active_ is tested before the socket is touched, since the handler run by the last datagram
    // may have stopped the search. If it also started a new one, this socket is closed and has
    // nothing pending.
    while (active_ && socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        Take(datagram.senderAddress(), quint16(datagram.senderPort()),
             datagram.data().toStdString());
    }
}

bool LanDiscovery::Asked(const QHostAddress& from, uint16_t port) const {
    if (!ports_.Contains(port))
        return false;
    // Only an address on the link of an interface that was asked counts, so an answer from beyond
    // the local network is dropped.
    for (const LanInterface& interface : asked_)
        if (interface.OnLink(from))
            return true;
    return false;
}

void LanDiscovery::Take(const QHostAddress& sender, uint16_t port, const std::string& datagram) {
    // Answers over IPv4 may come as IPv4-mapped IPv6 addresses.
    bool isV4 = false;
    const quint32 v4 = sender.toIPv4Address(&isV4);
    const QHostAddress from = isV4 ? QHostAddress(v4) : sender;
    if (!Asked(from, port) || found_.size() >= limit_)
        return;
    const auto reply = Q3::ParseInfoReply(datagram);
    if (!reply || reply->challenge != challenge_)
        return;
    const Q3::ServerAddress address{from, port};
    // The address is checked before it is inserted, so a refused one uses up none of the limit.
    // The insert fails for a server that answers both questions, which keeps it from being
    // reported twice.
    if (!Q3::IsServerAddress(address) || !found_.insert(address.Text()).second)
        return;
    Q_EMIT ServerFound(address, *reply);
}
