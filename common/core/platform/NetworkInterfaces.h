#pragma once
// The machine's network interfaces as the local-network search needs them: every IPv4
// address of an interface that is up, not loopback and can broadcast, with its subnet and
// broadcast address. Tests install interfaces of their own, so nothing they send leaves
// the addresses they name.
#include <QHostAddress>

#include <string>
#include <vector>

struct BroadcastInterface {
    std::string name;
    QHostAddress address;   // the interface's own
    int prefixLength = 0;   // of its subnet
    QHostAddress broadcast; // where a question to the whole subnet goes

    // Whether another address lies in this interface's subnet.
    bool InSubnet(const QHostAddress& other) const {
        return other.isInSubnet(address, prefixLength);
    }
};

class NetworkInterfaces {
public:
    virtual ~NetworkInterfaces() = default;
    virtual std::vector<BroadcastInterface> BroadcastInterfaces() const = 0;

    // The interfaces in use: a test's when one is installed, else the system's.
    static NetworkInterfaces& current();
    static void setCurrent(NetworkInterfaces* interfaces); // a test's; nullptr removes it
};

// The interfaces the operating system reports.
class SystemNetworkInterfaces : public NetworkInterfaces {
public:
    std::vector<BroadcastInterface> BroadcastInterfaces() const override;
};

// A fixed list, for tests.
class NamedNetworkInterfaces : public NetworkInterfaces {
public:
    explicit NamedNetworkInterfaces(std::vector<BroadcastInterface> interfaces = {})
        : interfaces_(std::move(interfaces)) {}
    std::vector<BroadcastInterface> BroadcastInterfaces() const override { return interfaces_; }

private:
    std::vector<BroadcastInterface> interfaces_;
};
