/*
 * Keeps simulated time and fires timers from inside Advance, on the caller's thread. Each timer
 * adds itself to the clock's list when built and leaves it when destroyed, so the clock must
 * outlive its timers.
 */
#include "tests/ManualClock.h"

#include <algorithm>
#include <optional>

class ManualClock::Timer final : public ClockTimer {
public:
    Timer(ManualClock& clock, std::function<void()> fired)
        : clock_(clock)
        , fired_(std::move(fired)) {
        clock_.timers_.push_back(this);
    }
    ~Timer() override { std::erase(clock_.timers_, this); }
    // A running timer keeps its deadline; the new interval counts from the next start().
    void setInterval(int ms) override { interval_ = ms; }
    int interval() const override { return interval_; }
    void start() override { deadline_ = clock_.now_ + int64_t(interval_) * kNsPerMs; }
    void stop() override { deadline_.reset(); }
    bool isActive() const override { return deadline_.has_value(); }

    std::optional<int64_t> deadline_;
    void fire() {
        // Cleared before the handler runs, so that a start() inside the handler is kept.
        deadline_.reset();
        fired_();
    }

private:
    ManualClock& clock_;
    std::function<void()> fired_;
    int interval_ = 0;
};

std::unique_ptr<ClockTimer> ManualClock::CreateTimer(std::function<void()> fired) {
    return std::make_unique<Timer>(*this, std::move(fired));
}

void ManualClock::Advance(int64_t ns) {
    const int64_t end = now_ + ns;
    for (;;) {
        // A handler may start, stop or destroy timers: look again after each one.
        Timer* next = nullptr;
        for (Timer* t : timers_)
            if (t->deadline_ && *t->deadline_ <= end && (!next || *t->deadline_ < *next->deadline_))
                next = t;
        if (!next)
            break;
        // Handlers see their own due time: a 10 ms timer that restarts itself fires three times in
        // a 35 ms advance.
        now_ = std::max(now_, *next->deadline_);
        next->fire();
    }
    now_ = end;
}
