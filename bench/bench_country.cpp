// The servers' countries: opening the location database (its first use) and 5000 lookups,
// in the system's database (/var/lib/location/database.db, or the path in
// SUITE_LOCATION_DB). Each lookup is one server of a big refresh.
#include "core/platform/CountryLookup.h"

#include <QHostAddress>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr int kLookups = 5000;

std::string databasePath() {
    const char* path = std::getenv("SUITE_LOCATION_DB");
    return path ? path : "/var/lib/location/database.db";
}

// Public-looking addresses of both families, the same every run.
std::vector<QHostAddress> addresses() {
    std::mt19937 random(27960);
    std::vector<QHostAddress> list;
    while (list.size() < size_t(kLookups)) {
        if (list.size() % 10 == 9) {
            Q_IPV6ADDR v6{};
            v6.c[0] = 0x20;
            v6.c[1] = 0x01 + uint8_t(random() % 0x0d);
            for (int i = 2; i < 16; ++i)
                v6.c[i] = uint8_t(random());
            list.emplace_back(v6);
        } else {
            list.emplace_back(quint32(random()));
        }
    }
    return list;
}

void OpenDatabase(benchmark::State& state) {
    for (auto _ : state) {
        CountryLookup lookup(databasePath());
        if (!lookup.Serving()) {
            state.SkipWithError(lookup.Problem().c_str());
            return;
        }
    }
}
BENCHMARK(OpenDatabase)->Unit(benchmark::kMicrosecond);

void Lookups5000(benchmark::State& state) {
    CountryLookup lookup(databasePath());
    if (!lookup.Serving()) {
        state.SkipWithError(lookup.Problem().c_str());
        return;
    }
    const std::vector<QHostAddress> list = addresses();
    int64_t placed = 0;
    for (auto _ : state)
        for (const QHostAddress& address : list)
            placed += lookup.Country(address).empty() ? 0 : 1;
    state.counters["placed_pct"] = 100.0 * double(placed) / double(state.iterations() * kLookups);
    state.counters["lookups_per_s"] =
        benchmark::Counter(double(state.iterations() * kLookups), benchmark::Counter::kIsRate);
}
BENCHMARK(Lookups5000)->Unit(benchmark::kMillisecond);
} // namespace
