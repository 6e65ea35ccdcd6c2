// bench_refresh: whole refreshes against the local test network, measured per process.
// fwquery runs as a child; its wall time, CPU time (user + system) and peak memory come
// from wait4, its system calls from strace in a run of their own. The same fleets go
// through qstat when it is installed, and through another build of fwquery when one is
// given, in the same rounds. Linux only, loopback only (127.0.5.x, and ::1 for the same
// fleet over IPv6, whose figures a server should match the IPv4 ones).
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
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Prints a table of how fwquery, an optional baseline build and qstat refresh the same loopback
// fleets. For each fleet main starts the server programs, waits for their ready lines and calls
// compare, where pairedRuns measures each tool in turn, countSystemCalls adds a traced run and
// report prints the row. The fleets use the same address and ports one after another, so each must
// be stopped before the next is started. A server runs until main closes the pipe to its standard
// input.
extern char** environ;

namespace {
const char* const kFleetAddress = "127.0.5.1";
const char* const kMasterAddress = "127.0.5.9";
const int kFirstPort = 30000;
const int kMasterPort = 27950;

// A running test-network program: in is the write end of its standard input, held open for as long
// as it should run, and ready is its first output line without the newline. A pid of -1 means
// there is nothing to stop.
struct Server {
    pid_t pid = -1;
    int in = -1;
    std::string ready;
};

// Starts argv[0], looked up in PATH when it has no slash, and returns its pid or -1. A negative
// descriptor leaves that stream inherited. The duplicates made on 0, 1 and 2 stay open in the
// child, while the O_CLOEXEC originals close there.
pid_t spawn(const std::vector<std::string>& argv, int in, int out, int err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0)
        posix_spawn_file_actions_adddup2(&actions, in, 0);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    if (err >= 0)
        posix_spawn_file_actions_adddup2(&actions, err, 2);
    // The pointers lead into argv's own strings, which outlive the call; the list must end with a
    // null pointer.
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
    // O_CLOEXEC keeps this pipe out of programs started later. A copy of the write end in one of
    // them would hold the pipe open, and closing it in stopServer would bring the server no end of
    // file.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    Server s;
    s.pid = spawn(argv, in[0], out[1], -1);
    // The child's ends are closed here, so that the read below meets the end of file if the child
    // dies before finishing its line.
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

// Closing the pipe is the request to leave, which the --exit-on-eof option added by startServer
// arranges. The wait then lasts until the process is gone, so its ports are free for the next
// fleet. A second call does nothing, as pid is -1 by then.
void stopServer(Server& s) {
    if (s.pid < 0)
        return;
    close(s.in);
    int status = 0;
    waitpid(s.pid, &status, 0);
    s.pid = -1;
}

// The figures of one run. An exitCode of -1 stands for a program that did not start or was ended
// by a signal; lines holds what the tool's LineCounter added up.
struct Measure {
    double wallS = 0;
    double cpuS = 0;
    double peakMB = 0;
    int exitCode = -1;
    int lines = 0;
};

// Lines of a tool's output that stand for a listed server.
using LineCounter = int (*)(std::string_view line);

// For tools that print one line per listed server; countSystemCalls passes it too, but ignores the
// count.
int everyLine(std::string_view) {
    return 1;
}

// qstat's raw lines: one per server ("Q3S,address,..."), a server that answered has a
// map; rules and player lines follow.
int qstatServerLine(std::string_view line) {
    if (line.substr(0, 4) != "Q3S,")
        return 0;
    return line.find(",DOWN") == std::string_view::npos &&
           line.find(",TIMEOUT") == std::string_view::npos;
}

// Runs a command to its end, counting its output lines and discarding its errors. The wall time
// runs from just before the start until wait4 returns, so it includes starting and ending the
// process. wait4 reports the usage of this child alone, where RUSAGE_CHILDREN would add up all the
// earlier ones.
Measure measure(const std::vector<std::string>& argv, LineCounter counts) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(argv, -1, out[1], devnull);
    // While this process held the write end, the read loop would never see the end of the output.
    close(out[1]);
    close(devnull);
    Measure m;
    if (pid < 0) {
        close(out[0]);
        return m;
    }
    char buffer[65536];
    std::string line;
    ssize_t got;
    // The output is drained before the wait: a child blocked on a full pipe would never exit.
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n') {
                line += buffer[i];
                continue;
            }
            // Only a newline completes a line, so one split between two reads is put together
            // first, and a last one without a newline is not counted.
            m.lines += counts(line);
            line.clear();
        }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpuS = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // Linux gives the peak in units of 1024 bytes: 20480 becomes 20.
    m.peakMB = double(usage.ru_maxrss) / 1024.0;
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

// Sorts its own copy. With an even count it takes the upper of the two middle values: 1, 2, 3, 9
// gives 3. No values give 0.
double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Every figure's own median over the runs.
Measure median(const std::vector<Measure>& runs) {
    Measure m;
    // Takes a pointer to a member, so that the same code serves the double fields and the int one.
    auto of = [&](auto field) {
        std::vector<double> values;
        for (const Measure& r : runs)
            values.push_back(double(r.*field));
        return medianOf(values);
    };
    m.wallS = of(&Measure::wallS);
    m.cpuS = of(&Measure::cpuS);
    m.peakMB = of(&Measure::peakMB);
    m.lines = int(of(&Measure::lines));
    // The exit code is not a median: one failed run is enough to mark the row, and with several
    // the last one's code stays.
    m.exitCode = 0;
    for (const Measure& r : runs)
        if (r.exitCode != 0)
            m.exitCode = r.exitCode;
    return m;
}

bool installed(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        // The last folder has no colon after it; min turns find's npos into the end of the text.
        // For "/usr/bin:/bin" the passes cover 0 to 8 and 9 to 13, and start then becomes 14,
        // which ends the loop.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// System calls of one run, counted by strace: the total and each call's count, most first.
struct SystemCalls {
    long long total = -1; // -1: not counted
    std::vector<std::pair<std::string, long long>> calls;
};

// Runs the command once more under strace and reads the summary it writes to a file in dir. strace
// passes on the exit code of the program it traces, so a failing tool also leaves total at -1,
// which report prints as "-".
SystemCalls countSystemCalls(const std::vector<std::string>& argv, const std::string& dir) {
    SystemCalls counted;
    const std::string file = dir + "/strace.txt";
    // -f follows threads and child processes, -c asks for the summary alone, -o keeps it apart
    // from the tool's own output, and -- ends strace's options, so that the tool's are not taken
    // for them.
    std::vector<std::string> traced = {"strace", "-f", "-c", "-o", file, "--"};
    traced.insert(traced.end(), argv.begin(), argv.end());
    if (measure(traced, everyLine).exitCode != 0)
        return counted;
    std::ifstream in(file);
    std::string line;
    // "% time  seconds  usecs/call  calls  [errors]  syscall": calls is the fourth column.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // Skips the heading and the dashed rules, whose first word is not a number. A row has five
        // words, or six when the errors column is filled; the count is the fourth and the name the
        // last either way.
        if (w.size() < 5 || w[0].find_first_not_of("0123456789.") != std::string::npos)
            continue;
        const long long calls = std::atoll(w[3].c_str());
        if (w.back() == "total")
            counted.total = calls;
        else
            counted.calls.emplace_back(w.back(), calls);
    }
    unlink(file.c_str());
    std::sort(counted.calls.begin(), counted.calls.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    return counted;
}

// Queries in flight: a number, or fwquery's pace.
constexpr int kAuto = 0;
constexpr int kRowsAtATime = -1;

std::string inFlight(int atATime) {
    return atATime == kAuto ? "auto" : std::to_string(atATime);
}

struct Tool {
    std::string name;
    std::vector<std::string> (*argv)(const std::string& program, const std::string& source,
                                     int atATime);
    std::string program;
    LineCounter counts;
    int atATime = kRowsAtATime; // else the tool's own, whatever the row's

    int inFlightOf(int rows) const { return atATime == kRowsAtATime ? rows : atATime; }
    std::vector<std::string> command(const std::string& source, int rows) const {
        return argv(program, source, inFlightOf(rows));
    }
};

// A row: medians of the runs, system calls per server, and the share of the answering
// servers listed; ratio: wall time against qstat's in the same run.
void report(const std::string& fleet, const Tool& tool, int servers, int answering, int atATime,
            const Measure& m, const SystemCalls& calls, double qstatWallS) {
    std::printf("%-24s %-13s %5d %4s %8.3f %8.1f %8.1f %7.1f", fleet.c_str(), tool.name.c_str(),
                servers, inFlight(tool.inFlightOf(atATime)).c_str(), m.wallS, m.cpuS * 1000,
                servers ? m.cpuS * 1e6 / servers : 0.0, m.peakMB);
    if (calls.total >= 0)
        std::printf(" %7.2f", double(calls.total) / servers);
    else
        std::printf(" %7s", "-");
    std::printf(" %7.2f%%", answering ? 100.0 * m.lines / answering : 0.0);
    if (qstatWallS > 0)
        std::printf(" %6.2f", m.wallS / qstatWallS);
    if (m.exitCode != 0)
        std::printf("  (exit %d)", m.exitCode);
    std::printf("\n");
    std::fflush(stdout);
}

void reportSystemCalls(const std::string& what, const SystemCalls& calls, int servers) {
    if (calls.total < 0)
        return;
    std::printf("  system calls of %s, per server (strace -c -f):", what.c_str());
    // The calls are sorted most first, so the cut at 14 drops the rarest.
    for (size_t i = 0; i < calls.calls.size() && i < 14; ++i)
        std::printf(" %s %.2f", calls.calls[i].first.c_str(),
                    double(calls.calls[i].second) / servers);
    std::printf("\n");
    std::fflush(stdout);
}

std::vector<std::string> fwqueryFromFile(const std::string& program, const std::string& list,
                                         int atATime) {
    return {program, "--servers", list, "--at-a-time", inFlight(atATime), "--protocol", "71"};
}

std::vector<std::string> fwqueryFromMaster(const std::string& program, const std::string& master,
                                           int atATime) {
    return {program, "--master", master, "--at-a-time", inFlight(atATime), "--protocol", "71"};
}

// The program argument is ignored, since quakestat is found through PATH. The -raw option with a
// comma gives the lines that qstatServerLine takes apart.
std::vector<std::string> qstatFromFile(const std::string&, const std::string& list, int atATime) {
    return {"quakestat", "-default", "q3s",  "-f", list, "-maxsim", std::to_string(atATime),
            "-P",        "-R",       "-raw", ","};
}

std::vector<std::string> qstatFromMaster(const std::string&, const std::string& master,
                                         int atATime) {
    return {"quakestat", "-q3m", master, "-maxsim", std::to_string(atATime),
            "-P",        "-R",   "-raw", ","};
}

// Every tool once per round, so that a change of the machine's load hits all of them
// alike, each round starting with the next tool; then each figure's median.
std::vector<Measure> pairedRuns(const std::vector<Tool>& tools, const std::string& source,
                                int atATime, int repeat) {
    std::vector<std::vector<Measure>> runs(tools.size());
    for (int r = 0; r < repeat; ++r)
        for (size_t k = 0; k < tools.size(); ++k) {
            const size_t t = (size_t(r) + k) % tools.size();
            runs[t].push_back(measure(tools[t].command(source, atATime), tools[t].counts));
        }
    std::vector<Measure> medians;
    for (const auto& toolRuns : runs)
        medians.push_back(median(toolRuns));
    return medians;
}

// The end of the best schedule that keeps the server order: each query goes out the moment
// a place in the window is free (list scheduling). No refresh can end before it.
double inOrderMakespanS(const std::vector<int>& waitsMs, int atATime) {
    // Holds the end times of the queries under way, earliest on top. With waits of 30, 50 and 40
    // ms and two places, the third query starts at 30 and ends at 70, so the result is 0.070 s.
    // The latest end is kept apart, as the last query to start need not be the last to end.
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

// Each server's wait from the fleet's file: its delay, or the time-out when it is silent;
// slowestLiveMs, the longest delay of a server that answers. The file goes.
std::vector<int> readWaits(const std::string& file, int timeOutMs, int& slowestLiveMs) {
    std::vector<int> waits;
    slowestLiveMs = 0;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const bool silent = line == "silent";
        waits.push_back(silent ? timeOutMs : std::atoi(line.c_str()));
        if (!silent)
            slowestLiveMs = std::max(slowestLiveMs, waits.back());
    }
    unlink(file.c_str());
    return waits;
}

// "ready N servers from A:P, total wait W ms, silent S"
void fleetFigures(const std::string& ready, long long& totalWaitMs, int& silent) {
    // Set first, because sscanf leaves untouched whatever it does not reach when the line reads
    // differently. Its %*s skips the address together with the comma that follows it.
    totalWaitMs = 0;
    silent = 0;
    std::sscanf(ready.c_str(), "ready %*d servers from %*s total wait %lld ms, silent %d",
                &totalWaitMs, &silent);
}
} // namespace

int main(int argc, char** argv) {
    int repeat = 3;
    bool quick = false;
    bool breakdown = false;
    std::string baseline;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick") {
            quick = true;
        } else if (a == "--syscalls") {
            breakdown = true;
        } else if (a == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--baseline" && i + 1 < argc) {
            baseline = argv[++i];
        } else {
            std::printf(
                "usage: bench_refresh [--quick] [--repeat N] [--baseline FWQUERY] [--syscalls]\n"
                "Refreshes loopback fleets with fwquery (and qstat when installed): 1000 and\n"
                "5000 instant servers with 20 and 200 queries at a time, from a server file and\n"
                "through the master; 5000 servers losing 2%% of the datagrams each way; then a\n"
                "realistic fleet of 1000 (20-120 ms, 10%% silent, 2%% malformed); then fleets of\n"
                "1000 and 5000 with pings spread 10-400 ms (log-normal) and a quarter silent,\n"
                "without and with 2%% loss, refreshed paced (auto) and with 20 in flight.\n"
                "--quick: 1000 servers only. Every tool runs once per round, N rounds (3); each "
                "figure is\n"
                "its median. --baseline: another build of fwquery, measured in the same rounds.\n"
                "System calls are counted by strace -c -f in one more run of each tool when\n"
                "strace is installed; --syscalls lists them by name.\n"
                "Columns: wall s, CPU ms, CPU us a server, peak MB, system calls a server,\n"
                "servers listed of those that answer, wall time against qstat's.\n");
            return a == "--help" ? 0 : 2;
        }
    }
    const bool qstat = installed("quakestat");
    const bool strace = installed("strace");
    char dirTemplate[] = "/tmp/bench_refresh-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = dirTemplate;
    const std::string list = dir + "/servers.txt";

    std::vector<Tool> fromFile = {{"fwquery", fwqueryFromFile, FWQUERY, everyLine}};
    std::vector<Tool> fromMaster = {{"fwquery", fwqueryFromMaster, FWQUERY, everyLine}};
    if (!baseline.empty()) {
        fromFile.push_back({"fwquery-base", fwqueryFromFile, baseline, everyLine});
        fromMaster.push_back({"fwquery-base", fwqueryFromMaster, baseline, everyLine});
    }
    if (qstat) {
        fromFile.push_back({"qstat", qstatFromFile, "", qstatServerLine});
        fromMaster.push_back({"qstat", qstatFromMaster, "", qstatServerLine});
    }
    // Runs every tool, counts their system calls and prints a row for each.
    auto compare = [&](const std::string& fleet, const std::vector<Tool>& tools,
                       const std::string& source, int servers, int answering, int atATime,
                       int rounds, bool countCalls = true) {
        const std::vector<Measure> medians = pairedRuns(tools, source, atATime, rounds);
        double qstatWallS = 0;
        for (size_t t = 0; t < tools.size(); ++t)
            if (tools[t].name == "qstat")
                qstatWallS = medians[t].wallS;
        for (size_t t = 0; t < tools.size(); ++t) {
            SystemCalls calls;
            if (strace && countCalls)
                calls = countSystemCalls(tools[t].command(source, atATime), dir);
            report(fleet, tools[t], servers, answering, atATime, medians[t], calls, qstatWallS);
            if (breakdown)
                reportSystemCalls(tools[t].name, calls, servers);
        }
    };

    std::printf("%-24s %-13s %5s %4s %8s %8s %8s %7s %7s %8s %6s\n", "fleet", "tool", "srv", "N",
                "wall s", "CPU ms", "CPU us/s", "peak MB", "sys/srv", "listed", "/qstat");
    std::vector<int> sizes = {1000, 5000};
    if (quick)
        sizes = {1000};
    const std::string masterAt = std::string(kMasterAddress) + ":" + std::to_string(kMasterPort);
    for (const int servers : sizes) {
        Server fleet = startServer({TESTFLEET, "--address", kFleetAddress, "--port",
                                    std::to_string(kFirstPort), "--count", std::to_string(servers),
                                    "--list", list});
        Server master = startServer({TESTMASTER, "--listen", masterAt, "--range",
                                     std::string(kFleetAddress) + ":" + std::to_string(kFirstPort) +
                                         ":" + std::to_string(servers)});
        const std::string name = "instant " + std::to_string(servers);
        for (const int atATime : {20, 200}) {
            compare(name + ", file", fromFile, list, servers, servers, atATime, repeat);
            compare(name + ", master", fromMaster, masterAt, servers, servers, atATime, repeat);
        }
        stopServer(master);
        stopServer(fleet);
    }

    // The instant fleet over IPv6, through the tools that speak it.
    {
        const int servers = 1000;
        std::vector<Tool> file6, master6;
        for (const Tool& tool : fromFile)
            if (tool.name != "qstat")
                file6.push_back(tool);
        for (const Tool& tool : fromMaster)
            if (tool.name != "qstat")
                master6.push_back(tool);
        Server fleet =
            startServer({TESTFLEET, "--address", "::1", "--port", std::to_string(kFirstPort),
                         "--count", std::to_string(servers), "--list", list});
        const std::string masterAt6 = "[::1]:" + std::to_string(kMasterPort);
        Server master = startServer({TESTMASTER, "--listen", masterAt6, "--servers", list});
        for (const int atATime : {20, 200}) {
            compare("instant 1000 IPv6, file", file6, list, servers, servers, atATime, repeat);
            compare("instant 1000 IPv6, master", master6, masterAt6, servers, servers, atATime,
                    repeat);
        }
        stopServer(master);
        stopServer(fleet);
    }

    // Lost datagrams: a lost request or reply must not lose its server.
    {
        const int servers = quick ? 1000 : 5000;
        Server fleet = startServer({TESTFLEET, "--address", kFleetAddress, "--port",
                                    std::to_string(kFirstPort), "--count", std::to_string(servers),
                                    "--loss", "2", "--list", list});
        compare("2% loss " + std::to_string(servers), fromFile, list, servers, servers, 20, repeat);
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
    int slowestMs = 0;
    const std::vector<int> waits = readWaits(dir + "/waits.txt", timeOutMs, slowestMs);
    long long totalWaitMs = 0;
    int silent = 0;
    fleetFigures(fleet.ready, totalWaitMs, silent);
    for (const int atATime : quick ? std::vector<int>{200} : std::vector<int>{20, 200}) {
        const double ideal =
            double(totalWaitMs + static_cast<long long>(silent) * timeOutMs) / atATime / 1000;
        std::printf("realistic 1000, %d at a time: ideal %.3f s, in-order bound %.3f s\n", atATime,
                    ideal, inOrderMakespanS(waits, atATime));
        compare("realistic 1000", fromFile, list, servers, servers - silent, atATime, 1);
    }
    stopServer(fleet);

    // Pings as the Internet spreads them and a quarter of the servers silent: the pace
    // against a fixed 20 in flight (fwquery and qstat alike). A paced refresh is bound by
    // its slowest server and one time-out, not by the sum of the waits over 20.
    std::vector<Tool> paced = {{"fwquery", fwqueryFromFile, FWQUERY, everyLine, kAuto},
                               {"fwquery", fwqueryFromFile, FWQUERY, everyLine, 20}};
    if (qstat)
        paced.push_back({"qstat", qstatFromFile, "", qstatServerLine, 20});
    for (const int count : quick ? std::vector<int>{1000} : std::vector<int>{1000, 5000}) {
        for (const char* loss : {"0", "2"}) {
            Server shaped =
                startServer({TESTFLEET, "--address", kFleetAddress, "--port",
                             std::to_string(kFirstPort), "--count", std::to_string(count),
                             "--delay", "10-400", "--delay-shape", "lognormal", "--silent", "25",
                             "--loss", loss, "--list", list, "--waits", dir + "/waits.txt"});
            int slowest = 0;
            readWaits(dir + "/waits.txt", timeOutMs, slowest);
            fleetFigures(shaped.ready, totalWaitMs, silent);
            const std::string name = std::string(loss) + "% loss, shaped " + std::to_string(count);
            std::printf("%s: slowest live %d ms, paced bound 1.2 x (slowest + time-out) %.3f s\n",
                        name.c_str(), slowest, 1.2 * (slowest + timeOutMs) / 1000);
            compare(name, paced, list, count, count - silent, kRowsAtATime, 1, false);
            stopServer(shaped);
        }
    }
    unlink(list.c_str());
    rmdir(dir.c_str());
    if (!qstat)
        std::printf("qstat (quakestat) is not installed: no comparison. "
                    "scripts/setup --peers installs it.\n");
    if (!strace)
        std::printf("strace is not installed: no system calls counted. "
                    "scripts/setup --peers installs it.\n");
    return 0;
}
