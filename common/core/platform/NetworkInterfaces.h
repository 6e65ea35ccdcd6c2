#pragma once
// The machine's network interfaces as the local-network search needs them: every IPv4
// address of an interface that is up, not loopback and can broadcast, with its subnet and
// broadcast address; and every IPv6 address of one that is up, not loopback and can
// multicast, with its prefix and the group the game's servers join. Tests install
// interfaces of their own, so nothing they send leaves the addresses they name.
#include <QHostAddress>

#include <string>
#include <vector>

struct LanInterface {
    std::string name;
    QHostAddress address; // the interface's own
    int prefixLength = 0; // of its subnet
    QHostAddress askAt;   // where a question to the whole link goes: broadcast or group
    int index = 0;        // the system's number of the interface; 0: leave it to routing

    bool IsIPv6() const { return askAt.protocol() == QAbstractSocket::IPv6Protocol; }
    // Whether another address lies in this interface's subnet, or on its link (an IPv6
    // link-local address of this interface's scope).
    bool OnLink(const QHostAddress& other) const;
};

// The group every server of the game joins on IPv6 when it starts a map.
QHostAddress LanMulticastGroup();

class NetworkInterfaces {
public:
    virtual ~NetworkInterfaces() = default;
    virtual std::vector<LanInterface> LanInterfaces() const = 0;

    // The interfaces in use: a test's when one is installed, else the system's.
    static NetworkInterfaces& current();
    static void setCurrent(NetworkInterfaces* interfaces); // a test's; nullptr removes it
};

// The interfaces the operating system reports.
class SystemNetworkInterfaces : public NetworkInterfaces {
public:
    std::vector<LanInterface> LanInterfaces() const override;
};

// A fixed list, for tests.
class NamedNetworkInterfaces : public NetworkInterfaces {
public:
    explicit NamedNetworkInterfaces(std::vector<LanInterface> interfaces = {})
        : interfaces_(std::move(interfaces)) {}
    std::vector<LanInterface> LanInterfaces() const override { return interfaces_; }

private:
    std::vector<LanInterface> interfaces_;
};
