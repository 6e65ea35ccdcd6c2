/*
 * Puts its own sendto, sendmsg and sendmmsg in front of the system's, so that a test can see which
 * datagrams a program sends. While a SendWatch exists, each datagram with an address is recorded,
 * and only those for 127.x.x.x or the IPv6 loopback go on to the real call. The others are held
 * back, yet the sender is told they went out. One lock guards the record and the count of watches.
 */
#include "tools/testnet/SendWatch.h"

#include <arpa/inet.h>
#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {
std::mutex s_lock;
int s_watchers = 0;
std::vector<SendWatch::Datagram> s_sent;

template <typename F> F realCall(const char* name) {
    // RTLD_NEXT finds the definition after this one; a plain call by name would come back here and
    // recurse.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// True when the datagram may leave: no watch, a connected socket, or a loopback address.
bool mayLeave(const void* to, socklen_t length) {
    std::lock_guard<std::mutex> guard(s_lock);
    if (s_watchers == 0 || to == nullptr)
        return true;
    SendWatch::Datagram d;
    const auto* any = static_cast<const sockaddr*>(to);
    if (any->sa_family == AF_INET && length >= socklen_t(sizeof(sockaddr_in))) {
        const auto* in = static_cast<const sockaddr_in*>(to);
        d.address = ntohl(in->sin_addr.s_addr);
        d.port = ntohs(in->sin_port);
    } else if (any->sa_family == AF_INET6 && length >= socklen_t(sizeof(sockaddr_in6))) {
        const auto* in6 = static_cast<const sockaddr_in6*>(to);
        d.port = ntohs(in6->sin6_port);
        // An IPv4 address inside IPv6 is stored as IPv4: the last four bytes 127, 0, 0, 1 become
        // 0x7F000001. Other IPv6 addresses except the loopback leave only their port in the
        // record.
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
            const uint8_t* b = in6->sin6_addr.s6_addr + 12;
            d.address = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        } else if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) {
            d.address = INADDR_LOOPBACK;
        }
    }
    // The top byte decides: 0x7F000001 shifted by 24 is 127 and may leave.
    d.held = (d.address >> 24) != 127;
    s_sent.push_back(d);
    return !d.held;
}
} // namespace

extern "C" ssize_t sendto(int fd, const void* buffer, size_t length, int flags, const sockaddr* to,
                          socklen_t toLength) {
    using Fn = ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t);
    static const Fn real = realCall<Fn>("sendto");
    if (!mayLeave(to, toLength))
        return ssize_t(length);
    return real(fd, buffer, length, flags, to, toLength);
}

extern "C" ssize_t sendmsg(int fd, const msghdr* message, int flags) {
    using Fn = ssize_t (*)(int, const msghdr*, int);
    static const Fn real = realCall<Fn>("sendmsg");
    if (!mayLeave(message->msg_name, message->msg_namelen)) {
        // A held message reports the sum of its pieces, as a full send would: 4 and 20 bytes give
        // 24.
        size_t total = 0;
        for (size_t i = 0; i < size_t(message->msg_iovlen); ++i)
            total += message->msg_iov[i].iov_len;
        return ssize_t(total);
    }
    return real(fd, message, flags);
}

extern "C" int sendmmsg(int fd, mmsghdr* messages, unsigned int count, int flags) {
    // One at a time, so each datagram passes the watch.
    for (unsigned int i = 0; i < count; ++i) {
        const ssize_t sent = sendmsg(fd, &messages[i].msg_hdr, flags);
        // A failure after some messages returns how many went out, as the system call does; only a
        // failure on the first gives -1.
        if (sent < 0)
            return i > 0 ? int(i) : -1;
        messages[i].msg_len = unsigned(sent);
    }
    return int(count);
}

SendWatch::SendWatch() {
    std::lock_guard<std::mutex> guard(s_lock);
    // Only the first of nested watches clears the record; the inner ones share it.
    if (s_watchers++ == 0)
        s_sent.clear();
}

SendWatch::~SendWatch() {
    std::lock_guard<std::mutex> guard(s_lock);
    --s_watchers;
}

// Returns a copy, so the counting methods below loop over it without holding the lock.
std::vector<SendWatch::Datagram> SendWatch::sent() const {
    std::lock_guard<std::mutex> guard(s_lock);
    return s_sent;
}

size_t SendWatch::held() const {
    size_t n = 0;
    for (const Datagram& d : sent())
        n += d.held;
    return n;
}

size_t SendWatch::sentTo(const std::string& address) const {
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) != 1)
        return 0;
    size_t n = 0;
    // Both sides are in host order. Held datagrams count too, and text that is no IPv4 address
    // gave 0 above.
    for (const Datagram& d : sent())
        n += d.address == ntohl(a.s_addr);
    return n;
}

size_t SendWatch::sentToPort(uint16_t port) const {
    size_t n = 0;
    for (const Datagram& d : sent())
        n += d.port == port;
    return n;
}
