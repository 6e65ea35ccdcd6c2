#pragma once
// One unconnected datagram socket of the machine, of one address family, bound to any free
// port, that many exchanges share. It sends to any address and, when it wakes, hands every waiting
// datagram with its sender to its owner: a whole batch in one system call, into buffers
// kept for the socket's life, so no datagram is peeked at for its size first.
#include "core/platform/PlatformError.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class QSocketNotifier;

// A datagram peer of either family: an IPv4 address sits in the first four bytes.
struct DatagramAddress {
    std::array<uint8_t, 16> bytes{};
    uint16_t port = 0;
    bool ipv6 = false;

    static DatagramAddress IPv4(uint32_t address, uint16_t port);
    static DatagramAddress IPv6(const uint8_t* bytes16, uint16_t port);
    uint32_t ipv4() const; // host order
    bool operator==(const DatagramAddress& other) const = default;
};

struct DatagramAddressHash {
    size_t operator()(const DatagramAddress& a) const noexcept;
};

class DatagramPort final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DatagramPort)

public:
    struct Datagram {
        DatagramAddress from;
        std::string_view data; // valid during the call only
    };
    // Runs for each datagram; the port may be closed inside it (the rest of the batch
    // is then dropped), but not destroyed: use deleteLater.
    using Receiver = std::function<void(const Datagram&)>;

    explicit DatagramPort(Receiver receiver, QObject* parent = nullptr);
    ~DatagramPort() override;

    // Opens the socket of the family; 0, or the system's error number.
    int Open(bool ipv6 = false);
    bool IsIPv6() const { return ipv6_; }
    bool IsOpen() const { return fd_ >= 0; }
    void Close();
    // 0, or the system's error number.
    int SendTo(const DatagramAddress& to, std::string_view data);

    // A system error number as the socket wrapper's callers know failures.
    static PlatformError Failure(int systemError);
    // True for a failure that says no reply can come: a family or a network this machine
    // does not reach.
    static bool Unreachable(const PlatformError& error);

private:
    void readAll();

    Receiver receiver_;
    int fd_ = -1;
    bool ipv6_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
    // Buffers for a batch of the largest datagrams, made on first use; only the pages that
    // datagrams fill take memory.
    std::unique_ptr<char[]> buffers_;
};
