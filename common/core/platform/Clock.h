#pragma once
// Time as the socket wrapper reads it: a monotonic count of nanoseconds and one-shot
// timers on it. Production runs on the steady clock; tests move a manual clock by hand,
// so a time-out or a ping is an exact number there.
#include <cstdint>
#include <functional>
#include <memory>

class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    // (Re)starts the count from now; fires once, after the interval.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class Clock {
public:
    static constexpr int64_t kNsPerMs = 1'000'000;

    virtual ~Clock() = default;
    virtual int64_t NowNs() const = 0;
    virtual std::unique_ptr<ClockTimer> CreateTimer(std::function<void()> fired) = 0;

    // The steady clock of the machine, with timers that are never early.
    static Clock& Steady();
};
