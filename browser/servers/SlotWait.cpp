/*
 * Polls one server through the shared net object until a slot is free or the server has been quiet
 * too long. Start remembers the server by its address record and sends the first query; each Poll
 * looks for silence, queries and starts the timer again, while answers arrive through the two net
 * slots. Both endings call Stop before they signal, so a handler may start a new wait at once.
 */
#include "browser/servers/SlotWait.h"

#include "browser/query/Q3Protocol.h"
#include "browser/query/c_Q3Net.h"
#include "core/TextNumber.h"

#include <algorithm>
#include <cstdint>

SlotWait::SlotWait(c_Q3Net& net, Clock& clock)
    : net_(net)
    , clock_(clock)
    , pollTimer_(clock.CreateTimer([this] { Poll(); })) {
    pollTimer_->setInterval(kPollMs);
    connect(&net_, &c_Q3Net::ServerAnswered, this, &SlotWait::Net_ServerAnswered);
    connect(&net_, &c_Q3Net::ServerSilent, this, &SlotWait::Net_ServerSilent);
}

SlotWait::~SlotWait() = default;

void SlotWait::Start(int16_t s) {
    Stop();
    record_ = net_.Server(s).address.Record();
    active_ = true;
    // Silence is counted from the start of the wait; the time left from an earlier wait could end
    // this one in its first Poll.
    lastAnswerNs_ = clock_.NowNs();
    Poll();
}

void SlotWait::Stop() {
    active_ = false;
    inFlight_ = false;
    pollTimer_->stop();
}

int16_t SlotWait::Server() const {
    return active_ ? net_.FindServer(record_) : int16_t(-1);
}

bool SlotWait::Mine(int16_t s) const {
    return active_ && net_.Server(s).address.Record() == record_;
}

bool SlotWait::SilentTooLong() const {
    return clock_.NowNs() - lastAnswerNs_ >= kSilenceMs * Clock::kNsPerMs;
}

void SlotWait::Poll() {
    if (!active_)
        return;
    const int16_t s = Server();
    if (s < 0 || SilentTooLong()) {
        Stop();
        Q_EMIT Silent(s);
        return;
    }
    // A query still out (a long time-out) is waited for rather than doubled.
    if (!inFlight_)
        inFlight_ = net_.QueryOne(s);
    // Started even when QueryOne gave false: inFlight_ is then still false and the next poll tries
    // again.
    pollTimer_->start();
}

void SlotWait::Net_ServerAnswered(int16_t ServNum) {
    if (!Mine(ServNum))
        return;
    inFlight_ = false;
    lastAnswerNs_ = clock_.NowNs();
    const Q3::ServerRecord& server = net_.Server(ServNum);
    // Missing values count as 0, and 0 < 0 is false, so a reply without a slot count never reports
    // a free slot.
    const int64_t players = server.playerCount.value_or(0);
    const double slots = RoundHalfEven(server.publicSlots.value_or(0));
    if (players < slots) {
        Stop();
        Q_EMIT SlotFree(ServNum);
        return;
    }
    Q_EMIT Waiting(ServNum, int(std::clamp<int64_t>(players, 0, INT32_MAX)),
                   int(std::clamp<int64_t>(slots, 0, INT32_MAX)));
}

void SlotWait::Net_ServerSilent(int16_t ServNum) {
    if (Mine(ServNum))
        inFlight_ = false;
}
