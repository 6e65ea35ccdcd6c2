/*
 * Runs a non-blocking UDP socket from the Qt event loop. Open binds it and ties a read notifier to
 * readAll, which takes waiting datagrams in batches and hands them to the receiver one by one. fd_
 * is -1 while the port is closed, and the read loops test it because the receiver may call Close.
 * Addresses and ports are in host order for callers and are swapped at the system calls.
 */
#include "DatagramPort.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr size_t kBatch = 16;
constexpr size_t kLargestDatagram = 65536; // an IPv4 datagram never exceeds it
// Room for the replies of many exchanges that arrive together while the program is busy;
// the system trims it to what it allows.
constexpr int kReceiveBuffer = 1 << 20;
} // namespace

// Several errno values can share one number: EMFILE and ENOMEM both give 10055. One that is not
// listed gives 10050, and the system's text still tells it apart.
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
    default:
        return PlatformError(10050, text);
    }
}

DatagramPort::DatagramPort(Receiver receiver, QObject* parent)
    : QObject(parent)
    , receiver_(std::move(receiver)) {}

DatagramPort::~DatagramPort() {
    Close();
}

int DatagramPort::Open() {
    if (fd_ >= 0)
        return 0;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    // The port stays 0 from the initialiser, which makes bind pick a free one.
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return error;
    }
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
    // Set only after bind has succeeded, so a failed Open leaves the port closed and can be tried
    // again.
    fd_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &DatagramPort::readAll);
    return 0;
}

void DatagramPort::Close() {
    if (fd_ < 0)
        return;
    // The notifier must stop watching before the descriptor is closed, since the system may give
    // the same number to another file.
    notifier_->setEnabled(false);
    // The notifier may be the sender of the event in hand.
    notifier_.release()->deleteLater();
    ::close(fd_);
    fd_ = -1;
}

int DatagramPort::SendTo(uint32_t address, uint16_t port, std::string_view data) {
    if (fd_ < 0)
        return EBADF;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(port);
    // A send interrupted by a signal is repeated; other errors, a full send buffer included, go
    // back to the caller.
    for (;;) {
        if (::sendto(fd_, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to) >= 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

void DatagramPort::readAll() {
    if (!buffers_)
        buffers_ = std::make_unique_for_overwrite<char[]>(kBatch * kLargestDatagram);
    while (fd_ >= 0) {
        sockaddr_in from[kBatch];
        iovec pieces[kBatch];
        size_t got = 0;
#ifdef __linux__
        mmsghdr messages[kBatch] = {};
        for (size_t i = 0; i < kBatch; ++i) {
            // Each message gets its own slot of 65536 bytes, so slot 2 starts at byte 131072.
            pieces[i] = {buffers_.get() + i * kLargestDatagram, kLargestDatagram};
            messages[i].msg_hdr.msg_name = &from[i];
            messages[i].msg_hdr.msg_namelen = sizeof from[i];
            messages[i].msg_hdr.msg_iov = &pieces[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int n = ::recvmmsg(fd_, messages, kBatch, MSG_DONTWAIT, nullptr);
        if (n < 0 && errno == EINTR)
            continue;
        // An empty queue ends the read here; the notifier calls again when more arrives.
        if (n <= 0)
            return;
        got = size_t(n);
        // iov_len held the room in the slot; from here on it is the length received.
        for (size_t i = 0; i < got; ++i)
            pieces[i].iov_len = messages[i].msg_len;
#else
        for (; got < kBatch; ++got) {
            socklen_t length = sizeof from[got];
            const ssize_t n =
                ::recvfrom(fd_, buffers_.get() + got * kLargestDatagram, kLargestDatagram,
                           MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from[got]), &length);
            // Zero is not an end: an empty datagram is valid and is passed on.
            if (n < 0)
                break;
            pieces[got] = {buffers_.get() + got * kLargestDatagram, size_t(n)};
        }
        if (got == 0)
            return;
#endif
        for (size_t i = 0; i < got && fd_ >= 0; ++i)
            receiver_({ntohl(from[i].sin_addr.s_addr), ntohs(from[i].sin_port),
                       std::string_view(static_cast<const char*>(pieces[i].iov_base),
                                        pieces[i].iov_len)});
        // A short batch took everything that was waiting.
        if (got < kBatch)
            return;
    }
}
