/*
 * Lists the addresses from which a question can go out to the local network, and tells whether an
 * answering address lies on one of those links. LanInterfaces builds one entry per usable address,
 * and OnLink later works from that entry alone. Callers go through current(), where Seam picks a
 * test's list over the system's.
 */
#include "core/platform/NetworkInterfaces.h"

#include "core/platform/Seam.h"

#include <QNetworkInterface>

namespace {
using InterfacesSeam = Seam<NetworkInterfaces, SystemNetworkInterfaces>;

bool usable(const QNetworkInterface& interface, QNetworkInterface::InterfaceFlag reach) {
    const auto flags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning | reach;
    // Comparing with the whole mask demands every flag at once; a plain non-zero test would accept
    // an interface that is up but not running.
    return (interface.flags() & flags) == flags &&
           !interface.flags().testFlag(QNetworkInterface::IsLoopBack);
}
} // namespace

bool LanInterface::OnLink(const QHostAddress& other) const {
    if (!other.isInSubnet(address, prefixLength))
        return false;
    if (!other.isLinkLocal() || other.protocol() != QAbstractSocket::IPv6Protocol)
        return true;
    // fe80::/64 is on every link: the scope tells which one the answer came over.
    const QString scope = other.scopeId();
    // The scope may be a name or a number: "eth0" and "2" both match an interface eth0 with index
    // 2. An empty scope names no link and is accepted.
    return scope.isEmpty() || scope == QString::fromStdString(name) ||
           (index > 0 && scope == QString::number(index));
}

QHostAddress LanMulticastGroup() {
    return QHostAddress(QStringLiteral("ff04::696f:7175:616b:6533"));
}

NetworkInterfaces& NetworkInterfaces::current() {
    return InterfacesSeam::current();
}

void NetworkInterfaces::setCurrent(NetworkInterfaces* interfaces) {
    InterfacesSeam::setTest(interfaces);
}

std::vector<LanInterface> SystemNetworkInterfaces::LanInterfaces() const {
    std::vector<LanInterface> found;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const bool broadcast = usable(interface, QNetworkInterface::CanBroadcast);
        const bool multicast = usable(interface, QNetworkInterface::CanMulticast);
        const std::string name = interface.name().toStdString();
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // An IPv4 entry without a broadcast address is left out, having nowhere to ask; its
            // index otherwise stays 0.
            if (broadcast && ip.protocol() == QAbstractSocket::IPv4Protocol &&
                !entry.broadcast().isNull())
                found.push_back({name, ip, entry.prefixLength(), entry.broadcast()});
            else if (multicast && ip.protocol() == QAbstractSocket::IPv6Protocol)
                found.push_back(
                    {name, ip, entry.prefixLength(), LanMulticastGroup(), interface.index()});
        }
    }
    return found;
}
