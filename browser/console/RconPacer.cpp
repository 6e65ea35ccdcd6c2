#include "browser/console/RconPacer.h"

#include "core/platform/Clock.h"

#include <algorithm>

namespace {
constexpr int64_t kPeriodNs = RconPacer::kPeriodMs * Clock::kNsPerMs;
}

int64_t RconPacer::DelayNs(int64_t nowNs) const {
    // Room for one more while the bucket holds fewer than kBurst requests' worth.
    return std::max<int64_t>(0, emptyAtNs_ - (RconPacer::kBurst - 1) * kPeriodNs - nowNs);
}

void RconPacer::Sent(int64_t nowNs) {
    emptyAtNs_ = std::max(emptyAtNs_, nowNs) + kPeriodNs;
}
