#include "core/platform/NetworkInterfaces.h"

#include "core/platform/Seam.h"

#include <QNetworkInterface>

namespace {
using InterfacesSeam = Seam<NetworkInterfaces, SystemNetworkInterfaces>;
} // namespace

NetworkInterfaces& NetworkInterfaces::current() {
    return InterfacesSeam::current();
}

void NetworkInterfaces::setCurrent(NetworkInterfaces* interfaces) {
    InterfacesSeam::setTest(interfaces);
}

std::vector<BroadcastInterface> SystemNetworkInterfaces::BroadcastInterfaces() const {
    std::vector<BroadcastInterface> found;
    const auto usable =
        QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if ((interface.flags() & usable) != usable ||
            interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol &&
                !entry.broadcast().isNull())
                found.push_back({interface.name().toStdString(), entry.ip(), entry.prefixLength(),
                                 entry.broadcast()});
    }
    return found;
}
