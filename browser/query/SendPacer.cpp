#include "browser/query/SendPacer.h"

#include <algorithm>
#include <cmath>
#include <limits>

SendPacer::SendPacer(Clock& clock, std::function<void()> ready, Tuning tuning)
    : clock_(clock)
    , tuning_(tuning)
    , timer_(clock.CreateTimer(std::move(ready))) {
    Start(0);
}

SendPacer::~SendPacer() = default;

void SendPacer::Start(int timeOutMs) {
    timer_->stop();
    rate_ = tuning_.startRate;
    tokens_ = 1;
    refilledNs_ = clock_.NowNs();
    halfTimeOutNs_ = int64_t(timeOutMs) * Clock::kNsPerMs / 2;
    growing_ = true;
    cutNs_ = changedNs_ = refilledNs_;
    inTime_ = 0;
    lateAverage_ = 0;
    leastSlowerNs_ = std::numeric_limits<int64_t>::max();
}

void SendPacer::Stop() {
    timer_->stop();
}

void SendPacer::refill() {
    const int64_t now = clock_.NowNs();
    const double burst = std::max(1.0, rate_ * tuning_.burstMs / 1000);
    tokens_ = std::min(burst, tokens_ + double(now - refilledNs_) * rate_ / 1e9);
    refilledNs_ = now;
}

bool SendPacer::Ready(int inFlight) {
    if (inFlight >= tuning_.mostInFlight)
        return false;
    refill();
    if (tokens_ >= 1)
        return true;
    if (!timer_->isActive()) {
        const double waitMs = (1 - tokens_) * 1000 / rate_;
        timer_->setInterval(std::max(1, int(std::ceil(waitMs))));
        timer_->start();
    }
    return false;
}

void SendPacer::Sent() {
    refill();
    tokens_ -= 1;
}

bool SendPacer::queued(int64_t tookNs, int64_t usualMs) {
    // A usual ping beyond half the time-out tells nothing the time-out does not.
    if (usualMs < 0 || usualMs * Clock::kNsPerMs > halfTimeOutNs_)
        return false;
    const int64_t slowerNs = tookNs - usualMs * Clock::kNsPerMs;
    leastSlowerNs_ = std::min(leastSlowerNs_, slowerNs);
    return slowerNs - leastSlowerNs_ > int64_t(tuning_.queueingMs) * Clock::kNsPerMs;
}

void SendPacer::Answered(int64_t sentNs, int64_t usualMs) {
    // What was sent before the last cut tells nothing of the new pace.
    if (sentNs < cutNs_)
        return;
    const int64_t now = clock_.NowNs();
    const bool late = now - sentNs > halfTimeOutNs_ || queued(now - sentNs, usualMs);
    lateAverage_ += (double(late) - lateAverage_) / tuning_.lateMemory;
    if (lateAverage_ > tuning_.lateShare) {
        growing_ = false;
        cutNs_ = now;
        lateAverage_ = 0;
        changeRate(tuning_.cut);
        return;
    }
    // Only answers to what went at the present pace speak for a faster one.
    if (late || sentNs < changedNs_ || ++inTime_ < tuning_.window)
        return;
    // After a cut the pace grows only once the answers to it have had time to come late.
    if (growing_)
        changeRate(tuning_.growth);
    else if (now - changedNs_ >= halfTimeOutNs_)
        changeRate(tuning_.steadyGrowth);
}

void SendPacer::changeRate(double factor) {
    refill(); // the tokens so far at the old rate
    rate_ = std::clamp(rate_ * factor, tuning_.lowestRate, tuning_.highestRate);
    changedNs_ = clock_.NowNs();
    inTime_ = 0;
}
