#include "core/platform/Clock.h"

#include <QTimer>

#include <chrono>

namespace {
class SteadyTimer final : public ClockTimer {
public:
    explicit SteadyTimer(std::function<void()> fired)
        : timer_(new QTimer) {
        // Never early: a time-out of 300 ms must not fire at 290.
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setSingleShot(true);
        QObject::connect(timer_, &QTimer::timeout, std::move(fired));
    }
    // The owner may go inside the timer's own event: the timer goes once control is
    // back in the event loop.
    ~SteadyTimer() override {
        timer_->stop();
        QObject::disconnect(timer_, nullptr, nullptr, nullptr);
        timer_->deleteLater();
    }
    SteadyTimer(const SteadyTimer&) = delete;
    SteadyTimer& operator=(const SteadyTimer&) = delete;

    void setInterval(int ms) override { timer_->setInterval(ms); }
    int interval() const override { return timer_->interval(); }
    void start() override { timer_->start(); }
    void stop() override { timer_->stop(); }
    bool isActive() const override { return timer_->isActive(); }

private:
    QTimer* timer_;
};

class SteadyClock final : public Clock {
public:
    int64_t NowNs() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::unique_ptr<ClockTimer> CreateTimer(std::function<void()> fired) override {
        return std::make_unique<SteadyTimer>(std::move(fired));
    }
};
} // namespace

Clock& Clock::Steady() {
    static SteadyClock clock;
    return clock;
}
