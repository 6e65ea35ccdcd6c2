#pragma once
// Every datagram this process sends, seen on its way out: the test network's count of
// what a test sent where, and a guard that keeps a faulty test on loopback. While a
// SendWatch lives, a datagram to an address outside 127.0.0.0/8 is recorded and never
// leaves (the sender is told it went). Linux only: it stands in for the C library's
// send calls of the whole process.
#include <cstdint>
#include <string>
#include <vector>

class SendWatch final {
public:
    struct Datagram {
        uint32_t address = 0; // IPv4, host order; 0 for another family
        uint16_t port = 0;
        bool held = false; // outside loopback: not sent
    };

    SendWatch();
    ~SendWatch();
    SendWatch(const SendWatch&) = delete;
    SendWatch& operator=(const SendWatch&) = delete;

    std::vector<Datagram> sent() const;
    // Datagrams held back because they were addressed outside loopback.
    size_t held() const;
    // Datagrams sent to this address ("a.b.c.d"), any port.
    size_t sentTo(const std::string& address) const;
    size_t sentToPort(uint16_t port) const;
};
