#pragma once
// The pace of a refresh's status requests when no fixed number of them is in flight: a
// steady rate that grows while the answers come back in time and is cut when too many come
// late (after half the time-out, when the one resend goes, or well beyond their server's
// usual ping), so a silent server costs its time-out once instead of holding a place in a
// window.
#include "core/DatagramPool.h"
#include "core/platform/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>

class SendPacer final {
public:
    struct Tuning {
        double startRate = 500; // requests a second at the start of a refresh
        double lowestRate = 50;
        double highestRate = 16000;
        int burstMs = 10; // requests saved up while nothing was sent
        // Replies the receive buffers hold at once: each shared socket's buffer holds its
        // elements' replies, and this many sockets stay far inside the file limit.
        int mostInFlight = 64 * DatagramPool::kElementsPerSocket;
        int window = 10;         // answers in time before the pace grows
        int lateMemory = 64;     // answers the share of late ones is averaged over
        double lateShare = 0.08; // a larger share of late answers cuts the pace
        // An answer this much slower than the server's usual ping, beyond what every
        // answer of the refresh was, is late too: a queue on the way grows before it drops.
        int queueingMs = 150;
        double growth = 2;         // while no answer has been late
        double steadyGrowth = 1.1; // after a cut, once its answers had time to come
        double cut = 0.5;
    };

    // ready runs once a request may go again after Ready said no for the pace.
    SendPacer(Clock& clock, std::function<void()> ready, Tuning tuning);
    SendPacer(Clock& clock, std::function<void()> ready)
        : SendPacer(clock, std::move(ready), Tuning{}) {}
    ~SendPacer();
    SendPacer(const SendPacer&) = delete;
    SendPacer& operator=(const SendPacer&) = delete;

    // A new refresh whose queries time out after timeOutMs: the starting rate, nothing
    // judged yet.
    void Start(int timeOutMs);
    // No more requests are coming: the pending call of ready is dropped.
    void Stop();
    // Whether one more request may go now, with inFlight requests unanswered. When the
    // pace holds it back, ready follows once it may; a full buffer waits for an answer.
    bool Ready(int inFlight);
    void Sent();
    // A request sent at sentNs was answered now: late when after half the time-out, which
    // is when its one resend goes, or when queued on the way. usualMs: the server's ping
    // before this refresh, -1 when unknown.
    void Answered(int64_t sentNs, int64_t usualMs = -1);

    double Rate() const { return rate_; }
    int MostInFlight() const { return tuning_.mostInFlight; }

private:
    void refill();
    void changeRate(double factor);
    bool queued(int64_t tookNs, int64_t usualMs);

    Clock& clock_;
    Tuning tuning_;
    std::unique_ptr<ClockTimer> timer_;
    double rate_ = 0;
    double tokens_ = 0;
    int64_t refilledNs_ = 0;
    int64_t halfTimeOutNs_ = 0;
    bool growing_ = true;
    int64_t cutNs_ = 0; // answers to requests sent before the last cut are not judged
    int64_t changedNs_ = 0;
    int inTime_ = 0; // answers in time since the last change
    double lateAverage_ = 0;
    // The least an answer took beyond its server's usual ping: another network than the
    // usual pings were measured on makes them all slower alike.
    int64_t leastSlowerNs_ = 0;
};
