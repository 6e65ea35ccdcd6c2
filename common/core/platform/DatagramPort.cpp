/*
 * Sends and receives datagrams on one non-blocking socket, and turns system error numbers into the
 * numbers callers know. Open binds the socket and attaches a notifier; when the event loop sees
 * data, readAll fetches it in batches and calls the receiver once per datagram. Sending does not
 * pass through the event loop: SendTo converts the address and hands the data to the system at
 * once. fd_ is the shared state: it is -1 while the port is closed, and the reading loops test it
 * again after the receiver has run, which is what lets the receiver close the port.
 */
#include "core/platform/DatagramPort.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr size_t kBatch = 16;
constexpr size_t kLargestDatagram = 65536; // no datagram without jumbo options exceeds it
// Room for the replies of many exchanges that arrive together while the program is busy;
// the system trims it to what it allows.
constexpr int kReceiveBuffer = 1 << 20;

// Fills in the form the system calls take, with address and port in network byte order, and
// returns the length that belongs to the family. The storage is cleared first, so fields not set
// here are zero.
socklen_t toSockaddr(const DatagramAddress& a, sockaddr_storage& out) {
    out = {};
    if (a.ipv6) {
        auto& six = reinterpret_cast<sockaddr_in6&>(out);
        six.sin6_family = AF_INET6;
        std::memcpy(&six.sin6_addr, a.bytes.data(), 16);
        six.sin6_port = htons(a.port);
        return sizeof six;
    }
    auto& four = reinterpret_cast<sockaddr_in&>(out);
    four.sin_family = AF_INET;
    four.sin_addr.s_addr = htonl(a.ipv4());
    four.sin_port = htons(a.port);
    return sizeof four;
}

DatagramAddress fromSockaddr(const sockaddr_storage& in) {
    if (in.ss_family == AF_INET6) {
        const auto& six = reinterpret_cast<const sockaddr_in6&>(in);
        return DatagramAddress::IPv6(six.sin6_addr.s6_addr, ntohs(six.sin6_port));
    }
    const auto& four = reinterpret_cast<const sockaddr_in&>(in);
    return DatagramAddress::IPv4(ntohl(four.sin_addr.s_addr), ntohs(four.sin_port));
}
} // namespace

// The highest byte goes first: 0x0A000001 is stored as 10, 0, 0, 1. The other twelve bytes stay
// zero, which the comparison and the hash rely on, since both cover all sixteen.
DatagramAddress DatagramAddress::IPv4(uint32_t address, uint16_t port) {
    DatagramAddress a;
    a.bytes[0] = uint8_t(address >> 24);
    a.bytes[1] = uint8_t(address >> 16);
    a.bytes[2] = uint8_t(address >> 8);
    a.bytes[3] = uint8_t(address);
    a.port = port;
    return a;
}

DatagramAddress DatagramAddress::IPv6(const uint8_t* bytes16, uint16_t port) {
    DatagramAddress a;
    std::memcpy(a.bytes.data(), bytes16, 16);
    a.port = port;
    a.ipv6 = true;
    return a;
}

uint32_t DatagramAddress::ipv4() const {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

size_t DatagramAddressHash::operator()(const DatagramAddress& a) const noexcept {
    uint64_t hi = 0;
    uint64_t lo = 0;
    std::memcpy(&hi, a.bytes.data(), 8);
    std::memcpy(&lo, a.bytes.data() + 8, 8);
    // Multiplying one half keeps equal halves from cancelling out in the exclusive or. The port is
    // shifted by one bit to leave the lowest bit to the family flag. For IPv4 lo is zero and the
    // whole address sits in hi.
    return std::hash<uint64_t>()(hi * 0x9E3779B97F4A7C15ull ^ lo ^ (uint64_t(a.port) << 1) ^
                                 uint64_t(a.ipv6));
}

// Works together with Unreachable: SendTo's EAFNOSUPPORT becomes 10047, for which Unreachable
// returns true, while EMFILE becomes 10055, a local shortage, for which it returns false. A number
// changed here has to be changed there as well.
PlatformError DatagramPort::Failure(int systemError) {
    const std::string text = std::strerror(systemError);
    switch (systemError) {
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
        return PlatformError(10055, "Out of resources: " + text);
    case EACCES:
    case EPERM:
        return PlatformError(10013, text);
    case EMSGSIZE:
        return PlatformError(10040, text);
    case EADDRINUSE:
        return PlatformError(10048, text);
    case EADDRNOTAVAIL:
        return PlatformError(10049, text);
    case ENETUNREACH:
        return PlatformError(10051, text);
    case EHOSTUNREACH:
        return PlatformError(10065, text);
    case EAFNOSUPPORT:
        return PlatformError(10047, text);
    default:
        return PlatformError(10050, text);
    }
}

bool DatagramPort::Unreachable(const PlatformError& error) {
    switch (error.number()) {
    case 10045: // operation not supported (Qt's word for a family it lacks)
    case 10047: // family not supported
    case 10049: // no local address of the family
    case 10050: // network down
    case 10051: // network unreachable
    case 10065: // host unreachable
        return true;
    default:
        return false;
    }
}

DatagramPort::DatagramPort(Receiver receiver, QObject* parent)
    : QObject(parent)
    , receiver_(std::move(receiver)) {}

DatagramPort::~DatagramPort() {
    Close();
}

int DatagramPort::Open(bool ipv6) {
    // An open port keeps its socket and its family, whatever family is asked for now; changing it
    // takes a Close first.
    if (fd_ >= 0)
        return 0;
    const int fd =
        ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    if (ipv6) {
        // IPv4 peers have sockets of their own: one reply, one family.
        const int only = 1;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
    }
    // Address and port are both zero, so the system picks a free port and takes datagrams on every
    // local address of the family.
    sockaddr_storage any{};
    const socklen_t anyLength =
        toSockaddr(ipv6 ? DatagramAddress::IPv6(in6addr_any.s6_addr, 0) : DatagramAddress{}, any);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), anyLength) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return error;
    }
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
    // The fields are set only once binding has worked, so a failed Open leaves the port closed and
    // it can be tried again. The buffer size above is a wish; the socket works without it.
    fd_ = fd;
    ipv6_ = ipv6;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &DatagramPort::readAll);
    return 0;
}

void DatagramPort::Close() {
    if (fd_ < 0)
        return;
    // Disabled before the descriptor is closed, so the event loop does not watch a number that the
    // system may give to another file.
    notifier_->setEnabled(false);
    // The notifier may be the sender of the event in hand.
    notifier_.release()->deleteLater();
    ::close(fd_);
    fd_ = -1;
}

int DatagramPort::SendTo(const DatagramAddress& address, std::string_view data) {
    if (fd_ < 0)
        return EBADF;
    // Addresses are not converted between families: the IPv6 socket is set to IPv6 only, so an
    // IPv4 peer needs a port opened for IPv4.
    if (address.ipv6 != ipv6_)
        return EAFNOSUPPORT;
    sockaddr_storage to{};
    const socklen_t length = toSockaddr(address, to);
    for (;;) {
        if (::sendto(fd_, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                     length) >= 0)
            return 0;
        // Only an interrupted call is repeated; other errors go back to the caller at once.
        if (errno != EINTR)
            return errno;
    }
}

void DatagramPort::readAll() {
    if (!buffers_)
        buffers_ = std::make_unique_for_overwrite<char[]>(kBatch * kLargestDatagram);
    while (fd_ >= 0) {
        sockaddr_storage from[kBatch];
        iovec pieces[kBatch];
        size_t got = 0;
#ifdef __linux__
        // Built anew for each batch, because the call overwrites the name length and the message
        // length in it.
        mmsghdr messages[kBatch] = {};
        for (size_t i = 0; i < kBatch; ++i) {
            pieces[i] = {buffers_.get() + i * kLargestDatagram, kLargestDatagram};
            messages[i].msg_hdr.msg_name = &from[i];
            messages[i].msg_hdr.msg_namelen = sizeof from[i];
            messages[i].msg_hdr.msg_iov = &pieces[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int n = ::recvmmsg(fd_, messages, kBatch, MSG_DONTWAIT, nullptr);
        if (n < 0 && errno == EINTR)
            continue;
        // Includes the normal end, when nothing is waiting and the call reports that it would
        // block.
        if (n <= 0)
            return;
        got = size_t(n);
        // Turns the room offered into the size received, for example 65536 into 40, so the
        // delivery below reads the same fields on both branches.
        for (size_t i = 0; i < got; ++i)
            pieces[i].iov_len = messages[i].msg_len;
#else
        // Without the batch call, datagrams are fetched one by one into the same layout. Any error
        // ends the batch, and what was fetched before it is still delivered.
        for (; got < kBatch; ++got) {
            socklen_t length = sizeof from[got];
            const ssize_t n =
                ::recvfrom(fd_, buffers_.get() + got * kLargestDatagram, kLargestDatagram,
                           MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from[got]), &length);
            if (n < 0)
                break;
            pieces[got] = {buffers_.get() + got * kLargestDatagram, size_t(n)};
        }
        if (got == 0)
            return;
#endif
        // The views point into buffers_, which the next batch overwrites, so a receiver that wants
        // to keep the data has to copy it.
        for (size_t i = 0; i < got && fd_ >= 0; ++i)
            receiver_({fromSockaddr(from[i]),
                       std::string_view(static_cast<const char*>(pieces[i].iov_base),
                                        pieces[i].iov_len)});
        // A short batch took everything that was waiting.
        if (got < kBatch)
            return;
    }
}
