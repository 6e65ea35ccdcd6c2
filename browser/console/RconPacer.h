#pragma once
// When the next remote-console request may leave. The engine keeps a bucket per address
// that takes a burst of 10 requests and then one a second, and silently drops what comes
// faster; status queries to the same address fill the same bucket. So a burst of a few
// less, then one request in a little more than a second.
#include <cstdint>

class RconPacer final {
public:
    static constexpr int kBurst = 8;
    static constexpr int64_t kPeriodMs = 1100;

    // Nanoseconds to wait from nowNs before the next request may leave; 0 for at once.
    int64_t DelayNs(int64_t nowNs) const;
    // A request left at nowNs.
    void Sent(int64_t nowNs);

private:
    // When the bucket is empty again, were nothing else sent.
    int64_t emptyAtNs_ = 0;
};
