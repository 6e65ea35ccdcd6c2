#pragma once
// A few shared datagram sockets for many socket elements that each talk to one address
// and port, IPv4 and IPv6 peers on sockets of their own family. A datagram goes to the element
// attached for its sender on the socket it arrived on; any other datagram is a stranger's and
// dropped. One element per sender on a socket, so an element that talks to the same peer as another
// one gets a socket of its own from the pool.
#include "core/platform/DatagramPort.h"
#include "core/platform/PlatformError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class DatagramPool final {
public:
    // Elements a socket takes before the next socket opens: their replies, arriving
    // together, fit into one socket's receive buffer.
    static constexpr int kElementsPerSocket = 64;

    using Deliver = std::function<void(int Index, std::string_view datagram)>;
    explicit DatagramPool(Deliver deliver);
    ~DatagramPool();
    DatagramPool(const DatagramPool&) = delete;
    DatagramPool& operator=(const DatagramPool&) = delete;

    // Throws PlatformError when no socket can take the element (none can be opened).
    void Attach(int Index, const DatagramAddress& peer);
    void Detach(int Index);
    bool Attached(int Index) const;
    // 0, or the system's error number.
    int Send(int Index, std::string_view data);

private:
    struct Shared;
    struct Place {
        int socket = -1; // -1: not attached
        DatagramAddress peer;
    };
    void receive(int socket, const DatagramPort::Datagram& datagram);
    int openSocket(bool ipv6);

    Deliver deliver_;
    std::vector<std::unique_ptr<Shared>> sockets_;
    std::vector<Place> places_; // by element index
};
