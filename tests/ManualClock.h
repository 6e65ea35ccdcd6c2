#pragma once
// A clock that stands still until it is moved: Advance fires every timer that falls
// due on the way, in the order of their deadlines.
#include "core/platform/Clock.h"

#include <vector>

class ManualClock final : public Clock {
public:
    int64_t NowNs() const override { return now_; }
    std::unique_ptr<ClockTimer> CreateTimer(std::function<void()> fired) override;

    void Advance(int64_t ns);
    void AdvanceMs(double ms) { Advance(static_cast<int64_t>(ms * double(kNsPerMs))); }

private:
    class Timer;
    friend class Timer;
    int64_t now_ = 1'000 * kNsPerMs;
    std::vector<Timer*> timers_;
};
