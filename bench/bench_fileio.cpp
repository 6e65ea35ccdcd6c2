// Reading saved tables: the peak memory of ReadArray2 stays within a small multiple of
// the file's size, whatever its header claims.
#include "core/c_FileIO.h"
#include "core/platform/DosPath.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {
const std::string S = c_FileIO::Separator;
constexpr int kProperties = 20;
constexpr int kSkip = 10;

double statusField(const char* name) {
    std::ifstream status("/proc/self/status");
    const std::string key = name;
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) * 1024.0;
    return 0;
}
// Starts the resident-set high-water mark afresh from the current size.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A server table of the given columns, every cell cellBytes long.
std::string table(int columns, size_t cellBytes) {
    std::string text = std::to_string(kProperties - 1) + S + std::to_string(columns - 1) + S;
    const std::string cell(cellBytes, 'x');
    for (int p = 0; p < kProperties; ++p)
        if (p != kSkip)
            for (int c = 0; c < columns; ++c)
                text += cell + S;
    return text;
}

void ReadTable(benchmark::State& state, const std::string& bytes) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("slist.txt")));
    file.open(QIODevice::WriteOnly);
    file.write(bytes.data(), qint64(bytes.size()));
    file.close();
    const std::string path = DosPath(dir.path()) + "\\slist.txt";
    double peak = 0;
    for (auto _ : state) {
        c_FileIO io;
        io.OpenFile(path, 2);
        const double before = statusField("VmRSS:");
        resetPeak();
        {
            TextArray2 read;
            benchmark::DoNotOptimize(io.ReadArray2(read, kSkip));
        }
        peak = std::max(peak, statusField("VmHWM:") - before);
        io.CloseFile();
    }
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_per_file_byte"] = peak / double(bytes.size());
}

// Names and values of about the usual length.
void TypicalTable(benchmark::State& state) {
    ReadTable(state, table(int(state.range(0)), 12));
}
// Every cell empty: the most cells a file of its size can hold.
void EmptyCells(benchmark::State& state) {
    ReadTable(state, table(int(state.range(0)), 0));
}
// 16 bytes whose header claims 33 million columns.
void DamagedHeader(benchmark::State& state) {
    ReadTable(state, "-1" + S + "33333333" + S);
}
} // namespace

BENCHMARK(TypicalTable)->Arg(32767)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyCells)->Arg(32767)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DamagedHeader)->Iterations(3)->Unit(benchmark::kMillisecond);
