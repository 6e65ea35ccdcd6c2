// The byte parsers of the query protocol: a status reply, an info reply, a master reply, a
// pattern.
#include "browser/query/InfoReply.h"
#include "browser/query/PatternMatch.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/StatusReply.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// Reads a captured reply whole. Binary mode and the stream-buffer iterators keep zero bytes and
// white space as they are; a file that cannot be opened gives an empty string.
std::string capture(const char* name) {
    std::ifstream in(std::string(SUITE_TEST_FIXTURES) + "/openarena/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void StatusReply(benchmark::State& state) {
    const std::string reply = capture("oa-getstatus-ctf-challenge.bin");
    // One record serves every pass, so constructing it is not timed.
    Q3::ServerRecord record;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Q3::ParseStatusReply(reply, "71", 20, record));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.size()));
}
BENCHMARK(StatusReply);

void InfoReply(benchmark::State& state) {
    const std::string reply = capture("oa-getinfo-ffa.bin");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Q3::ParseInfoReply(reply));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.size()));
}
BENCHMARK(InfoReply);

void MasterReply(benchmark::State& state) {
    std::string data;
    const int servers = int(state.range(0));
    for (int i = 0; i < servers; ++i) {
        // A header starts each group of 200 servers, as if many replies had been joined: 5000
        // servers give 25 headers, 32767 give 164.
        if (i % 200 == 0)
            data += "\xFF\xFF\xFF\xFFgetserversResponse";
        data += '\\';
        // The top byte of each address, 0x5C, is also the code of the backslash put before every
        // record.
        data += Q3::MakeRecord(0x5C000000u + uint32_t(i), uint16_t(27960 + i % 40));
    }
    // The length is given because the text ends in three zero bytes: four characters and three
    // zeros make 7, and without it the string would stop at the first zero.
    data += std::string("\\EOT\0\0\0", 7);
    std::vector<std::string> records;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later passes do not pay again for its growth.
        records.clear();
        Q3::MasterRecords(data, records);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * servers);
}
BENCHMARK(MasterReply)->Arg(5000)->Arg(32767);

// One pass runs both matches, a pattern with a set and wildcards and then a lone star, so the time
// shown is their sum.
void Pattern(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(PatternMatch("Team Arena Capture The Flag", "*[Cc]apture*F?ag"));
        benchmark::DoNotOptimize(PatternMatch("baseoa", "*"));
    }
}
BENCHMARK(Pattern);
} // namespace
