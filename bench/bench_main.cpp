// The main of every benchmark program: the benchmarks run inside a Qt application
// (offscreen unless told otherwise), since sockets, timers and drawing need one.
// Benchmarks of windows are built with SUITE_BENCH_WIDGETS; the others run without the
// widget library.
#ifdef SUITE_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QCoreApplication>
using BenchApplication = QCoreApplication;
#endif

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
