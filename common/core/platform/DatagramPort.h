#pragma once
// One unconnected IPv4 datagram socket of the machine, bound to any free port, that many
// exchanges share. It sends to any address and, when it wakes, hands every waiting
// datagram with its sender to its owner: a whole batch in one system call, into buffers
// kept for the socket's life, so no datagram is peeked at for its size first.
#include "PlatformError.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class QSocketNotifier;

class DatagramPort final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DatagramPort)

public:
    struct Datagram {
        uint32_t address; // sender, host order
        uint16_t port;
        std::string_view data; // valid during the call only
    };
    // Runs for each datagram; the port may be closed inside it (the rest of the batch
    // is then dropped), but not destroyed: use deleteLater.
    using Receiver = std::function<void(const Datagram&)>;

    explicit DatagramPort(Receiver receiver, QObject* parent = nullptr);
    ~DatagramPort() override;

    // Opens the socket; 0, or the system's error number.
    int Open();
    bool IsOpen() const { return fd_ >= 0; }
    void Close();
    // 0, or the system's error number.
    int SendTo(uint32_t address, uint16_t port, std::string_view data);

    // A system error number as the socket wrapper's callers know failures.
    static PlatformError Failure(int systemError);

private:
    void readAll();

    Receiver receiver_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    // Buffers for a batch of the largest datagrams, made on first use; only the pages that
    // datagrams fill take memory.
    std::unique_ptr<char[]> buffers_;
};
