// CPU used by an idle Wait: it must sleep, not spin.
#include "EventWait.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void IdleWait(benchmark::State& state) {
    const float seconds = float(state.range(0)) / 1000.0f;
    double cpu = 0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        Wait(seconds);
        cpu += cpuSeconds() - before;
    }
    state.counters["cpu_ms_per_wait"] = cpu * 1000.0 / double(state.iterations());
    state.counters["cpu_share_pct"] = 100.0 * cpu / (double(seconds) * double(state.iterations()));
}
BENCHMARK(IdleWait)->Arg(2000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
