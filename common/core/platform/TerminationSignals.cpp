/*
 * Brings SIGTERM, SIGHUP and SIGINT to the event loop through a socket pair kept in file-wide
 * state. The constructor makes the pair, listens on one end and only then installs the handler.
 * The handler writes one byte, which wakes the notifier, and readPending turns it into Requested.
 * EndBySignal works with or without a watcher.
 */
#include "core/platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {
const int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// [0] is written by the handler, [1] read on the event loop.
int wakeFds[2] = {-1, -1};

// The handler may interrupt code that is about to look at errno, and write can change it, so the
// old value is put back.
void onSignal(int signalNumber) {
    const int saved = errno;
    const char byte = char(signalNumber);
    // A full pipe already holds a wake-up; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[0], &byte, 1);
    errno = saved;
}

void setHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, many interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}
} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {
    if (wakeFds[0] >= 0)
        return; // another watcher has the signals
    // Non-blocking ends keep the handler from waiting on a full pair and let the loop in
    // readPending stop once the pair is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0) {
        wakeFds[0] = wakeFds[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    for (const int signalNumber : kSignals)
        setHandler(signalNumber, onSignal);
}

TerminationSignals::~TerminationSignals() {
    // A watcher that did not get the signals has no notifier and must leave the shared pair and
    // handlers alone.
    if (!notifier_)
        return;
    // The handlers go first: one that ran after the closes would write to a closed descriptor.
    for (const int signalNumber : kSignals)
        setHandler(signalNumber, SIG_DFL);
    delete notifier_;
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}

void TerminationSignals::readPending() {
    char bytes[16];
    for (;;) {
        const ssize_t count = ::read(wakeFds[1], bytes, sizeof bytes);
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i)
            Q_EMIT Requested(int(static_cast<unsigned char>(bytes[i])));
        if (wakeFds[1] < 0)
            return; // a receiver took the watcher down
    }
}

void EndBySignal(int signalNumber) {
    std::fflush(nullptr);
    setHandler(signalNumber, SIG_DFL);
    sigset_t only;
    // A blocked signal would only stay pending after raise, so it is unblocked first.
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
    // Reached only when raise returns; the status follows the shell's convention, so SIGTERM (15)
    // gives 143.
    std::_Exit(128 + signalNumber);
}

#else
// Elsewhere the platform ends console and session signals its own way.
TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::readPending() {}

void EndBySignal(int signalNumber) {
    std::fflush(nullptr);
    std::_Exit(128 + signalNumber);
}
#endif
