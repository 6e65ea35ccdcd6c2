// CPU used by idle waits: they must sleep, not spin.
#include "core/DownloadSock.h"
#include "core/platform/EventWait.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// User plus system time of the whole process, every thread included. The total runs from process
// start, so a single reading means little and callers subtract one taken before the wait from one
// taken after.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void IdleWait(benchmark::State& state) {
    // The benchmark argument is in milliseconds, so 2000 becomes a wait of 2.0 seconds.
    const float seconds = float(state.range(0)) / 1000.0f;
    double cpu = 0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        Wait(seconds);
        cpu += cpuSeconds() - before;
    }
    state.counters["cpu_ms_per_wait"] = cpu * 1000.0 / double(state.iterations());
    // CPU time as a share of the time asked for, not of the time measured: 0.02 s of CPU over two
    // waits of 2 s gives 100 * 0.02 / (2 * 2) = 0.5 percent.
    state.counters["cpu_share_pct"] = 100.0 * cpu / (double(seconds) * double(state.iterations()));
}
// A sleeping wait uses almost no CPU time, so the timing goes by the wall clock.
BENCHMARK(IdleWait)->Arg(2000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU used while the Updater's socket waits for a connection that never completes (a
// listener whose backlog is full): the wait sleeps until the time-out.
void ConnectWait(benchmark::State& state) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the kernel pick a free one at bind; getsockname then reads
    // back the port chosen.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.9.1", &address.sin_addr);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const quint16 port = ntohs(address.sin_port);
    // Nothing ever calls accept, so this connection stays in the listener's queue and fills it. It
    // must live until the loop ends, or the later connections could find room.
    QTcpSocket filler;
    filler.connectToHost(QHostAddress(QStringLiteral("127.0.9.1")), port);
    filler.waitForConnected(1000);
    double cpu = 0;
    for (auto _ : state) {
        DownloadSock sock;
        const int16_t i =
            sock.Create("HTTPDownload", "f", 0, port, false, c_Sock::kStream, "127.0.9.1");
        // The reading starts after Create, so the CPU figure covers SendData alone, while the
        // benchmark's own time covers the whole pass.
        const double before = cpuSeconds();
        sock.SendData(i, "GET", 300);
        cpu += cpuSeconds() - before;
    }
    ::close(listener);
    state.counters["cpu_ms_per_wait"] = cpu * 1000.0 / double(state.iterations());
}
BENCHMARK(ConnectWait)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
