// The browser as a whole (window offscreen): CPU of an idle browser, a refresh of 5000
// instant servers through the whole window path next to fwquery on the same fleet (run
// by the test network's programs), saving the list a refresh ends with, and adding and
// drawing a full server list. Loopback only (127.0.8.x); the program's settings and files
// live in a scratch folder, never the user's.
#include "browser/c_Q3Query.h"
#include "browser/c_Q3QueryButtons.h"
#include "browser/c_Q3QueryLists.h"
#include "browser/controls/c_PicButton.h"
#include "browser/controls/c_PicList.h"
#include "browser/f_Q3Query.h"
#include "browser/query/c_Q3Net.h"
#include "core/SettingKeys.h"
#include "core/c_FileIO.h"
#include "core/platform/DosPath.h"
#include "core/platform/EventWait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
// Before anything reads a setting: HOME and the config, runtime and Wine folders point
// at a scratch folder.
struct ScratchHome {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/bench-browser-XXXXXX")};
    ScratchHome() {
        for (const char* sub : {"config", "runtime", "wine"})
            QDir(dir.path()).mkpath(QLatin1String(sub));
        QFile::setPermissions(dir.path() + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", (dir.path() + QStringLiteral("/runtime")).toLocal8Bit());
        qputenv("WINEPREFIX", (dir.path() + QStringLiteral("/wine")).toLocal8Bit());
    }
};
ScratchHome scratch;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A fresh program folder for every controller.
std::string freshFolder() {
    static int n = 0;
    const QString path = scratch.dir.path() + QStringLiteral("/app") + QString::number(++n);
    QDir().mkpath(path);
    // A game in place, so the controller's start-up check opens no location dialog.
    const QString game = scratch.dir.path() + QStringLiteral("/quake3.exe");
    QFile file(game);
    if (file.open(QIODevice::WriteOnly))
        file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteSetting(Setting::kQuakePath, DosPath(game));
    return DosPath(path);
}

void BM_IdleBrowserCpu(benchmark::State& state) {
    for (auto _ : state) {
        c_Q3Query query(freshFolder());
        QTimer::singleShot(10000, &query.MainWindow(), [&] { query.MainWindow().close(); });
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        query.RunLoop();
        const double cpu = cpuSeconds() - cpuBefore;
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / (double(wall.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_IdleBrowserCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A program of the test network in a process of its own, as real servers are elsewhere:
// the refresh measured here and fwquery's then have the same machine to share.
class TestNetProgram {
public:
    TestNetProgram(const char* program, const QStringList& arguments) {
        process_.setProgram(QLatin1String(program));
        process_.setArguments(arguments + QStringList{QStringLiteral("--exit-on-eof")});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        // It says "ready" once it answers.
        while (process_.waitForReadyRead(10000))
            if (process_.canReadLine()) {
                ok_ = process_.readLine().startsWith("ready");
                break;
            }
        if (!ok_)
            std::fprintf(stderr, "%s did not start\n", program);
    }
    ~TestNetProgram() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished();
    }
    bool ok() const { return ok_; }

private:
    QProcess process_;
    bool ok_ = false;
};

// 5000 servers that answer at once, and a master that lists them.
struct Network {
    TestNetProgram fleet;
    TestNetProgram master;
    explicit Network(int count)
        : fleet(TESTFLEET,
                {QStringLiteral("--address"), QStringLiteral("127.0.8.1"), QStringLiteral("--port"),
                 QStringLiteral("20000"), QStringLiteral("--count"), QString::number(count)})
        , master(TESTMASTER, {QStringLiteral("--listen"), QStringLiteral("127.0.8.9:27950"),
                              QStringLiteral("--range"),
                              QStringLiteral("127.0.8.1:20000:") + QString::number(count)}) {}
    bool ok() const { return fleet.ok() && master.ok(); }
};

constexpr int kFleetSize = 5000;
double s_windowRefreshS = 0; // the median of the window's refreshes, for the comparison

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_Refresh5000ThroughTheWindow(benchmark::State& state) {
    Network network(kFleetSize);
    if (!network.ok()) {
        state.SkipWithError("no test network");
        return;
    }
    WriteSetting(Setting::kMaster, "127.0.8.9:27950");
    WriteSetting(Setting::kProtocol, "71");
    WriteSetting(Setting::kCriteria, "GameType=*,Name=*,Ping<0,In>0,Mod=Any,Map=*");
    // The fixed count these figures have always been taken with (bench_refresh weighs the
    // paced refresh), and no search of the machine's own networks.
    WriteSetting(Setting::kQueriesAtATime, "20");
    WriteSetting(Setting::kLanSearch, "0");
    std::vector<double> walls;
    double cpu = 0;
    for (auto _ : state) {
        c_Q3Query query(freshFolder());
        query.MainWindow().show();
        c_PicButton& action = query.Q3Buttons().BAction;
        QElapsedTimer wall;
        const double cpuBefore = cpuSeconds();
        wall.start();
        action.Click();
        const QDeadlineTimer deadline(120000);
        while (action.Caption() != "Refresh" && !deadline.hasExpired()) {
            Wait(0.005f);
            query.Q3Lists().CheckUpdates();
        }
        walls.push_back(double(wall.nsecsElapsed()) / 1e9);
        cpu += cpuSeconds() - cpuBefore;
        state.SetIterationTime(walls.back());
        state.counters["rows"] = query.Q3Lists().sList.LineCount();
    }
    s_windowRefreshS = median(walls);
    state.counters["cpu_us_per_server"] = cpu * 1e6 / kFleetSize / double(walls.size());
}
BENCHMARK(BM_Refresh5000ThroughTheWindow)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// fwquery's CPU, from the kernel's account of this process's children.
double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_Refresh5000Fwquery(benchmark::State& state) {
    Network network(kFleetSize);
    if (!network.ok()) {
        state.SkipWithError("no test network");
        return;
    }
    std::vector<double> walls;
    double cpu = 0;
    for (auto _ : state) {
        QProcess fwquery;
        fwquery.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer wall;
        const double cpuBefore = childCpuSeconds();
        wall.start();
        fwquery.start(QStringLiteral(FWQUERY),
                      {QStringLiteral("--master"), QStringLiteral("127.0.8.9:27950"),
                       QStringLiteral("--protocol"), QStringLiteral("71"),
                       QStringLiteral("--at-a-time"), QStringLiteral("20")});
        fwquery.waitForFinished(120000);
        walls.push_back(double(wall.nsecsElapsed()) / 1e9);
        cpu += childCpuSeconds() - cpuBefore;
        state.SetIterationTime(walls.back());
        if (fwquery.exitCode() != 0)
            state.SkipWithError("fwquery failed");
    }
    state.counters["cpu_us_per_server"] = cpu * 1e6 / kFleetSize / double(walls.size());
    // The window's refresh against this one: at most 1.10 is the aim.
    if (s_windowRefreshS > 0)
        state.counters["window_over_fwquery"] = s_windowRefreshS / median(walls);
}
BENCHMARK(BM_Refresh5000Fwquery)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AddAndDraw32767Rows(benchmark::State& state) {
    c_Q3Query query(freshFolder());
    query.MainWindow().show();
    c_PicList& servers = query.Q3Lists().sList;
    for (auto _ : state) {
        servers.ClearLines();
        for (int i = 0; i < c_PicList::MaxLines; ++i)
            servers.AddItem("^1Server^7 number " + std::to_string(i) +
                                "\\42\\3/16\\baseoa\\oa_ctf2\\",
                            std::to_string(i));
        servers.Refresh();
    }
    state.counters["rows"] = servers.LineCount();
}
BENCHMARK(BM_AddAndDraw32767Rows)->Unit(benchmark::kMillisecond);

// The saved table at a refresh's end: 5000 answered servers, IPv4 and IPv6, written out.
void BM_Save5000Servers(benchmark::State& state) {
    const std::string list = DosPath(scratch.dir.path()) + "\\slist-bench.txt";
    TextArray2 table;
    table.rows.assign(Q3::kPropertyCount, std::vector<std::string>(kFleetSize + 1));
    for (int s = 0; s < kFleetSize; ++s) {
        auto cell = [&](Q3::Property p) -> std::string& {
            return table.rows[size_t(p)][size_t(s)];
        };
        const bool six = s % 5 == 0;
        cell(Q3::pAddress) =
            six ? "2001:db8::" + std::to_string(s) : "198.51.100." + std::to_string(s % 250);
        cell(Q3::pPort) = std::to_string(27960 + s % 40);
        cell(Q3::pName) = "^1Server^7 number " + std::to_string(s);
        cell(Q3::pPing) = std::to_string(20 + s % 300);
        cell(Q3::pMap) = "oa_ctf2";
        cell(Q3::pGameType) = "CTF";
        cell(Q3::pMod) = "baseoa";
        cell(Q3::pPublicSlots) = "14";
        cell(Q3::pPrivateSlots) = "2";
        cell(Q3::pPlayerCount) = std::to_string(s % 12);
        cell(Q3::pMotd) = "Welcome";
        cell(Q3::pAllowDownload) = "Yes";
        cell(Q3::pAllowVote) = "No";
        cell(Q3::pProtocol) = "71";
    }
    c_FileIO io;
    io.OpenFile(list, c_FileIO::kBinaryWrite);
    io.WriteArray2(table, Q3::pPlayers);
    io.CloseFile();
    c_Q3Net net;
    net.setListFile(list);
    net.LoadServerList();
    for (auto _ : state)
        net.SaveServerList();
    state.counters["servers"] = net.ServerCount();
}
BENCHMARK(BM_Save5000Servers)->Unit(benchmark::kMillisecond);
} // namespace
