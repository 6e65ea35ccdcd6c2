#include "browser/query/LanDiscovery.h"

#include "browser/query/Q3Protocol.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

LanDiscovery::LanDiscovery(Clock& clock, QObject* parent)
    : QObject(parent)
    , again_(clock.CreateTimer([this] { Ask(); }))
    , end_(clock.CreateTimer([this] {
        Stop();
        Q_EMIT Finished();
    })) {}

LanDiscovery::~LanDiscovery() = default;

void LanDiscovery::Start(const LanPorts& ports, int windowMs, size_t limit) {
    Stop();
    asked_ = NetworkInterfaces::current().BroadcastInterfaces();
    if (asked_.empty() || ports.first == 0 || ports.first > ports.last)
        return;
    socket_ = std::make_unique<QUdpSocket>();
    // Qt lets every datagram socket send to a broadcast address.
    if (!socket_->bind(QHostAddress::AnyIPv4, 0)) {
        socket_.reset();
        return;
    }
    connect(socket_.get(), &QUdpSocket::readyRead, this, &LanDiscovery::ReadAnswers);
    ports_ = ports;
    limit_ = limit;
    challenge_ = Q3::NewChallenge();
    found_.clear();
    active_ = true;
    Ask();
    again_->setInterval(std::max(windowMs / 2, 1));
    again_->start();
    end_->setInterval(std::max(windowMs, 1));
    end_->start();
}

void LanDiscovery::Stop() {
    active_ = false;
    again_->stop();
    end_->stop();
    if (socket_) {
        socket_->disconnect(this);
        socket_->close();
        socket_.release()->deleteLater(); // it may be reading right now
    }
}

void LanDiscovery::Ask() {
    if (!active_)
        return;
    const QByteArray request = QByteArray::fromStdString(Q3::InfoRequest(challenge_));
    for (const BroadcastInterface& interface : asked_)
        for (uint32_t port = ports_.first; port <= ports_.last; ++port)
            socket_->writeDatagram(request, interface.broadcast, quint16(port));
}

void LanDiscovery::ReadAnswers() {
    while (active_ && socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_->receiveDatagram();
        Take(datagram.senderAddress(), quint16(datagram.senderPort()),
             datagram.data().toStdString());
    }
}

bool LanDiscovery::Asked(const QHostAddress& from, uint16_t port) const {
    if (!ports_.Contains(port))
        return false;
    for (const BroadcastInterface& interface : asked_)
        if (interface.InSubnet(from))
            return true;
    return false;
}

void LanDiscovery::Take(const QHostAddress& sender, uint16_t port, const std::string& datagram) {
    // Answers over IPv4 may come as IPv4-mapped IPv6 addresses.
    bool isV4 = false;
    const QHostAddress from(sender.toIPv4Address(&isV4));
    if (!isV4 || !Asked(from, port) || found_.size() >= limit_)
        return;
    const auto reply = Q3::ParseInfoReply(datagram);
    if (!reply || reply->challenge != challenge_)
        return;
    const Q3::ServerAddress address{from, port};
    if (!Q3::IsServerAddress(address) || !found_.insert(address.Text()).second)
        return;
    Q_EMIT ServerFound(address, *reply);
}
