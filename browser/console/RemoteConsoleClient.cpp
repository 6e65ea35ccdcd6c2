/*
 * Runs a small state machine around one socket. Send queues a request and sendNext lets it out
 * once the state is Idle and the pacer agrees; receive gathers the reply, and timerFired ends the
 * wait, reports it and calls sendNext again. One timer serves both the time-out and the quiet gap,
 * as state_ tells which is running.
 */
#include "browser/console/RemoteConsoleClient.h"

#include "browser/query/Q3Protocol.h"
#include "browser/query/RemoteConsoleProtocol.h"
#include "core/HostPort.h"

#include <QHostAddress>

namespace {
constexpr int kServer = 0; // the pool's only element
}

RemoteConsoleClient::RemoteConsoleClient(const std::string& server, Clock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
    , pool_([this](int, std::string_view datagram) { receive(datagram); })
    , timer_(clock.CreateTimer([this] { timerFired(); }))
    , paceTimer_(clock.CreateTimer([this] { sendNext(); })) {
    const HostPort target = ParseHostPort(server, Q3::kStandardServerPort);
    const QHostAddress host(QString::fromStdString(target.host));
    bool isIPv4 = false;
    const uint32_t address = host.toIPv4Address(&isIPv4);
    const bool isIPv6 = host.protocol() == QAbstractSocket::IPv6Protocol;
    if (!target.ok() || (!isIPv4 && !isIPv6)) {
        // The object stays usable: the reason is kept here and reported by SendFailed when a
        // request fails to leave.
        unreachable_ = "The remote console reaches servers by their address only.";
        return;
    }
    try {
        pool_.Attach(kServer, isIPv6 ? DatagramAddress::IPv6(host.toIPv6Address().c, target.port)
                                     : DatagramAddress::IPv4(address, target.port));
    } catch (const PlatformError& error) {
        unreachable_ = error.description();
    }
}

RemoteConsoleClient::~RemoteConsoleClient() = default;

void RemoteConsoleClient::Send(std::string request) {
    queue_.push_back(std::move(request));
    sendNext();
}

void RemoteConsoleClient::sendNext() {
    // A running pace timer already holds the next turn, so further calls leave it alone.
    if (state_ != State::Idle || queue_.empty() || paceTimer_->isActive())
        return;
    const int64_t now = clock_.NowNs();
    if (const int64_t delay = pacer_.DelayNs(now); delay > 0) {
        // Rounded up, so the timer does not fire before the turn: 1 ns left gives 1 ms. After
        // eight requests at one instant the ninth waits 1100 ms.
        paceTimer_->setInterval(int((delay + Clock::kNsPerMs - 1) / Clock::kNsPerMs));
        paceTimer_->start();
        return;
    }
    const std::string request = std::move(queue_.front());
    queue_.pop_front();
    // Counted before the attempt, so a failed send uses up its turn too.
    pacer_.Sent(now);
    if (const int error = pool_.Send(kServer, request); error != 0) {
        Q_EMIT SendFailed(unreachable_.empty() ? DatagramPort::Failure(error).description()
                                               : unreachable_);
        // The state is still Idle, so the next request gets its try.
        sendNext();
        return;
    }
    state_ = State::Awaiting;
    timer_->setInterval(timeOutMs_);
    timer_->start();
}

void RemoteConsoleClient::receive(std::string_view datagram) {
    const std::optional<std::string_view> text = Rcon::ReplyText(datagram);
    if (!text)
        return;
    reply_ += *text;
    state_ = State::Receiving;
    timer_->setInterval(kQuietGapMs);
    timer_->start();
}

void RemoteConsoleClient::timerFired() {
    const State was = state_;
    // Idle, and below an emptied reply_, come before the signals: a slot may call Send, which can
    // start the next exchange at once.
    state_ = State::Idle;
    if (was == State::Awaiting) {
        Q_EMIT NoAnswer();
    } else if (was == State::Receiving) {
        std::string text;
        text.swap(reply_);
        Q_EMIT Replied(text);
    }
    sendNext();
}
