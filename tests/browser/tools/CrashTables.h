#pragma once
// The two server tables the crash test's writer saves in turn: different sizes and
// addresses, so a mix of the two can never pass for either.
#include "browser/query/Q3Protocol.h"
#include "browser/query/c_Q3Net.h"

#include <cstdint>
#include <string>

namespace CrashTables {
constexpr int kGenerations = 2;

inline int ServersOf(int generation) {
    return generation == 0 ? 3000 : 2000;
}

// The record of server s in a generation; never a loopback address, never asked.
inline std::string RecordOf(int generation, int s) {
    const uint32_t address = (uint32_t(10 + generation) << 24) | uint32_t(s + 1);
    return Q3::MakeRecord(address, uint16_t(27960 + generation));
}

inline void Fill(c_Q3Net& net, int generation) {
    net.ClearList();
    for (int s = 0; s < ServersOf(generation); ++s)
        net.AddServer(RecordOf(generation, s));
}
} // namespace CrashTables
