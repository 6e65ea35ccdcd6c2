// Downloading big files over loopback from a real HTTP/1.0 server (Python's http.server):
// time per byte must stay flat as files grow, and the peak memory of the download stays
// a few MB above the process's base whatever the file's size (the body streams to disk).
#include "core/platform/DosPath.h"
#include "updater/UpdateCrypto.h"
#include "updater/c_HTTPDownload.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {
const QString kAddress = QStringLiteral("127.0.61.20");

// Resident-set high-water mark of this process, in bytes.
double peakResident() {
    // The kernel gives the figure in kB after the label, so "VmHWM:   20480 kB" is cut after six
    // characters, stod skips the blanks and stops at the unit, and 20480 * 1024 = 20971520 bytes
    // comes back. Without such a line the result is 0.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024.0;
    return 0;
}
double currentResident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) * 1024.0;
    return 0;
}
// Starts the high-water mark afresh from the current size.
void resetPeak() {
    // Writing 5 here makes Linux set VmHWM back to the present VmRSS. The temporary stream closes
    // at the end of the statement, which flushes the write before the caller goes on.
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Server {
    QTemporaryDir web;
    QTemporaryDir suite;
    QProcess process;
    quint16 port = 0;
    bool up = false;

    Server() {
        QDir(web.path()).mkpath(QStringLiteral("updates"));
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QTcpServer probe;
        // Port 0 lets the system pick a free port. Returning early leaves up false, which makes
        // Download skip with an error.
        if (python.isEmpty() || !probe.listen(QHostAddress(kAddress), 0))
            return;
        port = probe.serverPort();
        // The probe must let go of the port before Python can bind it.
        probe.close();
        process.start(python, {QStringLiteral("-m"), QStringLiteral("http.server"),
                               QStringLiteral("--bind"), kAddress, QString::number(port),
                               QStringLiteral("--directory"), web.path(),
                               QStringLiteral("--protocol"), QStringLiteral("HTTP/1.0")});
        process.setStandardErrorFile(QProcess::nullDevice());
        // The interpreter needs a moment before it listens. A refused connection fails at once,
        // hence the pause between tries; the wait ends after about 15 s at worst (100 tries of up
        // to 100 + 50 ms).
        for (int attempt = 0; attempt < 100 && !up; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress(kAddress), port);
            up = socket.waitForConnected(100);
            if (!up)
                QThread::msleep(50);
        }
    }
    ~Server() {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
    }
    // A file of size bytes on the server, written piece by piece so that the set-up
    // leaves no large freed block behind to flatter or spoil the measurement; its SHA-256.
    std::string publish(const std::string& name, int64_t size) {
        QFile file(web.path() + QStringLiteral("/updates/") + QString::fromStdString(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        UpdateCrypto::Sha256 hash;
        std::string piece(1 << 16, '\0');
        // The fixed seed gives the same bytes on every run.
        uint32_t x = 12345;
        for (int64_t done = 0; done < size; done += int64_t(piece.size())) {
            // The last piece is cut to what remains: 12,500,000 bytes make 190 full pieces and one
            // of 48,160.
            piece.resize(size_t(std::min<int64_t>(size - done, 1 << 16)));
            for (char& c : piece) {
                x = x * 1103515245u + 12345u;
                // The top byte is taken because the low bits of such a generator repeat after
                // short periods.
                c = char(x >> 24);
            }
            file.write(piece.data(), qint64(piece.size()));
            hash.Add(piece);
        }
        return hash.HexDigest();
    }
};

// Started on first use and shared by all file sizes, then stopped when the process exits.
Server& server() {
    static Server instance;
    return instance;
}

void Download(benchmark::State& state) {
    Server& web = server();
    if (!web.up) {
        state.SkipWithError("needs python3 with http.server (scripts/setup installs it)");
        return;
    }
    const int64_t size = state.range(0);
    const std::string name = "big" + std::to_string(size) + ".bin";
    const std::string hash = web.publish(name, size);
    const std::string folder = DosPath(web.suite.path());
    const std::string address = kAddress.toStdString() + ":" + std::to_string(web.port);
    double peak = 0;
    for (auto _ : state) {
        // Both steps come before the download object exists, so its own memory counts and the
        // peaks of publishing or of an earlier iteration do not.
        const double before = currentResident();
        resetPeak();
        {
            c_HTTPDownload download(folder);
            download.sExpectedSHA256 = hash;
            download.DownLoadFile(name, address, "/updates/");
            // Status 1 keeps the wait going. Each pass ends on a status change or after 100 ms, so
            // a change signalled outside the loop costs a short delay instead of a hang.
            while (download.iStatus == 1) {
                QEventLoop loop;
                QObject::connect(&download, &c_HTTPDownload::StatusChanged, &loop,
                                 &QEventLoop::quit);
                QTimer::singleShot(100, &loop, &QEventLoop::quit);
                loop.exec();
            }
            if (download.iStatus != 4) {
                state.SkipWithError(download.sStatus.c_str());
                return;
            }
        }
        // The largest growth of any iteration is kept.
        peak = std::max(peak, peakResident() - before);
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MB"] = double(size) / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    // With a constant peak this falls as files grow: 4 MB is 0.32 of the smallest file and 0.08 of
    // the largest.
    state.counters["peak_per_file"] = peak / double(size);
}
// Real time is used because the work is shared with the server process and spent partly waiting,
// which this process's CPU time would not show.
BENCHMARK(Download)
    ->Arg(12'500'000)
    ->Arg(25'000'000)
    ->Arg(50'000'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
