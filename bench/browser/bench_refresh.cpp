// bench_refresh: whole refreshes against the local test network, measured per process.
// fwquery runs as a child; its wall time, CPU time (user + system) and peak memory come
// from wait4. The same fleets go through qstat when it is installed, for comparison.
// Linux only, loopback only (127.0.5.x).
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <queue>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
const char* const kFleetAddress = "127.0.5.1";
const char* const kMasterAddress = "127.0.5.9";
const int kFirstPort = 30000;
const int kMasterPort = 27950;

struct Server {
    pid_t pid = -1;
    int in = -1;
    std::string ready;
};

pid_t spawn(const std::vector<std::string>& argv, int in, int out, int err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0)
        posix_spawn_file_actions_adddup2(&actions, in, 0);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    if (err >= 0)
        posix_spawn_file_actions_adddup2(&actions, err, 2);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Starts a test-network program and waits for its "ready" line.
Server startServer(std::vector<std::string> argv) {
    argv.push_back("--exit-on-eof");
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    Server s;
    s.pid = spawn(argv, in[0], out[1], -1);
    close(in[0]);
    close(out[1]);
    s.in = in[1];
    if (s.pid < 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0].c_str());
        std::exit(1);
    }
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        s.ready += c;
    close(out[0]);
    if (s.ready.rfind("ready", 0) != 0) {
        std::fprintf(stderr, "%s did not start: %s\n", argv[0].c_str(), s.ready.c_str());
        std::exit(1);
    }
    return s;
}

void stopServer(Server& s) {
    if (s.pid < 0)
        return;
    close(s.in);
    int status = 0;
    waitpid(s.pid, &status, 0);
    s.pid = -1;
}

struct Measure {
    double wallS = 0;
    double cpuS = 0;
    double peakMB = 0;
    int exitCode = -1;
    int lines = 0;
};

Measure measure(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(argv, -1, out[1], devnull);
    close(out[1]);
    close(devnull);
    Measure m;
    if (pid < 0) {
        close(out[0]);
        return m;
    }
    char buffer[65536];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        m.lines += int(std::count(buffer, buffer + got, '\n'));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpuS = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.peakMB = double(usage.ru_maxrss) / 1024.0;
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

// The median run by wall time.
Measure median(const std::vector<std::string>& argv, int repeat) {
    std::vector<Measure> runs;
    for (int i = 0; i < repeat; ++i)
        runs.push_back(measure(argv));
    std::sort(runs.begin(), runs.end(),
              [](const Measure& a, const Measure& b) { return a.wallS < b.wallS; });
    return runs[runs.size() / 2];
}

bool installed(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void report(const std::string& fleet, const std::string& tool, int servers, int atATime,
            const Measure& m, double idealS, double boundS = 0) {
    std::printf("%-30s %-16s %5d %4d %6d %8.3f %8.1f %8.1f %7.1f", fleet.c_str(), tool.c_str(),
                servers, atATime, m.lines, m.wallS, m.cpuS * 1000,
                servers ? m.cpuS * 1e6 / servers : 0.0, m.peakMB);
    if (idealS > 0)
        std::printf(" %8.3f %+6.1f%%", idealS, (m.wallS / idealS - 1) * 100);
    if (boundS > 0)
        std::printf("  in-order bound %.3f s (%+.1f%%)", boundS, (m.wallS / boundS - 1) * 100);
    if (m.exitCode != 0)
        std::printf("  (exit %d)", m.exitCode);
    std::printf("\n");
    std::fflush(stdout);
}

// The end of the best schedule that keeps the server order: each query goes out the moment
// a place in the window is free (list scheduling). No refresh can end before it.
double inOrderMakespanS(const std::vector<int>& waitsMs, int atATime) {
    std::priority_queue<long long, std::vector<long long>, std::greater<long long>> ends;
    long long last = 0;
    for (const int wait : waitsMs) {
        long long start = 0;
        if (int(ends.size()) == atATime) {
            start = ends.top();
            ends.pop();
        }
        ends.push(start + wait);
        last = std::max(last, start + wait);
    }
    return double(last) / 1000;
}

// "ready N servers from A:P, total wait W ms, silent S"
void fleetFigures(const std::string& ready, long long& totalWaitMs, int& silent) {
    totalWaitMs = 0;
    silent = 0;
    std::sscanf(ready.c_str(), "ready %*d servers from %*s total wait %lld ms, silent %d",
                &totalWaitMs, &silent);
}
} // namespace

int main(int argc, char** argv) {
    int repeat = 3;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick") {
            quick = true;
        } else if (a == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            std::printf("usage: bench_refresh [--quick] [--repeat N]\n"
                        "Refreshes loopback fleets with fwquery (and qstat when installed):\n"
                        "1000 and 5000 instant servers with 20 and 200 queries at a time, from\n"
                        "a server file and through the master, then a realistic fleet of 1000\n"
                        "(20-120 ms, 10%% silent, 2%% malformed). --quick: 1000 servers only.\n");
            return a == "--help" ? 0 : 2;
        }
    }
    const bool qstat = installed("quakestat");
    char dirTemplate[] = "/tmp/bench_refresh-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = dirTemplate;
    const std::string list = dir + "/servers.txt";
    const std::string protocol = "71";

    std::printf("%-30s %-16s %5s %4s %6s %8s %8s %8s %7s %8s %7s\n", "fleet", "tool", "srv", "N",
                "lines", "wall s", "CPU ms", "CPU us/s", "peak MB", "ideal s", "vs ideal");
    std::vector<int> sizes = {1000, 5000};
    if (quick)
        sizes = {1000};
    for (const int servers : sizes) {
        Server fleet = startServer({TESTFLEET, "--address", kFleetAddress, "--port",
                                    std::to_string(kFirstPort), "--count", std::to_string(servers),
                                    "--list", list});
        Server master =
            startServer({TESTMASTER, "--listen",
                         std::string(kMasterAddress) + ":" + std::to_string(kMasterPort), "--range",
                         std::string(kFleetAddress) + ":" + std::to_string(kFirstPort) + ":" +
                             std::to_string(servers)});
        const std::string name = "instant " + std::to_string(servers);
        for (const int atATime : {20, 200}) {
            const std::string n = std::to_string(atATime);
            report(name + ", server file", "fwquery", servers, atATime,
                   median({FWQUERY, "--servers", list, "--at-a-time", n, "--protocol", protocol},
                          repeat),
                   0);
            if (qstat)
                report(name + ", server file", "qstat", servers, atATime,
                       median({"quakestat", "-default", "q3s", "-f", list, "-maxsim", n, "-P", "-R",
                               "-raw", ","},
                              repeat),
                       0);
            const std::string masterAt =
                std::string(kMasterAddress) + ":" + std::to_string(kMasterPort);
            report(name + ", master", "fwquery", servers, atATime,
                   median({FWQUERY, "--master", masterAt, "--at-a-time", n, "--protocol", protocol},
                          repeat),
                   0);
            if (qstat)
                report(
                    name + ", master", "qstat", servers, atATime,
                    median({"quakestat", "-q3m", masterAt, "-maxsim", n, "-P", "-R", "-raw", ","},
                           repeat),
                    0);
        }
        stopServer(master);
        stopServer(fleet);
    }

    // A fleet as the Internet has it. A silent server holds its place in the window for
    // the whole time-out, so its wait is the time-out.
    const int servers = 1000;
    const int timeOutMs = 1000;
    Server fleet =
        startServer({TESTFLEET, "--address", kFleetAddress, "--port", std::to_string(kFirstPort),
                     "--count", std::to_string(servers), "--delay", "20-120", "--silent", "10",
                     "--malformed", "2", "--list", list, "--waits", dir + "/waits.txt"});
    std::vector<int> waits;
    {
        std::ifstream in(dir + "/waits.txt");
        std::string line;
        while (std::getline(in, line))
            waits.push_back(line == "silent" ? timeOutMs : std::atoi(line.c_str()));
    }
    unlink((dir + "/waits.txt").c_str());
    long long totalWaitMs = 0;
    int silent = 0;
    fleetFigures(fleet.ready, totalWaitMs, silent);
    for (const int atATime : quick ? std::vector<int>{200} : std::vector<int>{20, 200}) {
        const double ideal =
            double(totalWaitMs + static_cast<long long>(silent) * timeOutMs) / atATime / 1000;
        const std::string n = std::to_string(atATime);
        report("realistic 1000", "fwquery", servers, atATime,
               median({FWQUERY, "--servers", list, "--at-a-time", n, "--timeout",
                       std::to_string(timeOutMs), "--protocol", protocol},
                      1),
               ideal, inOrderMakespanS(waits, atATime));
        if (qstat)
            report("realistic 1000", "qstat", servers, atATime,
                   median({"quakestat", "-default", "q3s", "-f", list, "-maxsim", n, "-P", "-R",
                           "-raw", ",", "-retry", "1", "-interval", "1"},
                          1),
                   ideal);
    }
    stopServer(fleet);
    unlink(list.c_str());
    rmdir(dir.c_str());
    if (!qstat)
        std::printf("qstat (quakestat) is not installed: no comparison. "
                    "scripts/setup --peers installs it.\n");
    return 0;
}
