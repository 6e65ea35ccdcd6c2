#pragma once
// The remote console's exchange with one server. Commands go out one at a time, in
// order and never faster than the engine takes them; the datagrams of one reply, which
// the engine sends back to back, are joined until a short quiet gap ends them. A command
// without any answer within the time-out is reported as such, and the next one goes.
#include "browser/console/RconPacer.h"
#include "core/DatagramPool.h"
#include "core/platform/Clock.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

class RemoteConsoleClient final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemoteConsoleClient)

public:
    // A reply is over once no datagram came for this long; the engine sends all of one
    // reply at once.
    static constexpr int kQuietGapMs = 200;

    // server: "a.b.c.d:port".
    explicit RemoteConsoleClient(const std::string& server, Clock& clock = Clock::Steady(),
                                 QObject* parent = nullptr);
    ~RemoteConsoleClient() override;

    // How long a command may wait for the first datagram of its answer.
    void SetTimeOutMs(int ms) { timeOutMs_ = ms; }
    // Queues a request (see Rcon::Request).
    void Send(std::string request);
    // Drops the requests that have not left yet.
    void DropQueued() { queue_.clear(); }

Q_SIGNALS:
    // The text of one whole reply, as the server sent it (colour codes and all). Datagrams
    // that come while no command waits are reported the same way.
    void Replied(const std::string& text);
    // The command on the way got no answer within the time-out.
    void NoAnswer();
    // The request could not be sent (why, in words).
    void SendFailed(const std::string& why);

private:
    enum class State { Idle, Awaiting, Receiving };
    void sendNext();
    void receive(std::string_view datagram);
    void timerFired();

    Clock& clock_;
    DatagramPool pool_;
    RconPacer pacer_;
    std::unique_ptr<ClockTimer> timer_;     // the time-out, then the quiet gap
    std::unique_ptr<ClockTimer> paceTimer_; // the next request's turn
    std::deque<std::string> queue_;
    State state_ = State::Idle;
    std::string reply_;
    int timeOutMs_ = 1000;
    std::string unreachable_; // why no socket could be made for the server
};
