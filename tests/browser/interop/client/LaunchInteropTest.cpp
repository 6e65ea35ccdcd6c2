// "Launch!" with the real game: FragWatch, run as an ordinary user under Xvfb, refreshes
// over real OpenArena servers behind a master of the test network, and the OpenArena
// client it launches (software GL) joins the chosen server; after the game is closed
// FragWatch starts again. Each test runs in private network and process namespaces, so
// nothing the game sends leaves loopback and nothing it starts outlives the test.
// Skipped unless scripts/setup --peers installed the game, its servers, Xvfb and xdotool.
#include "browser/query/Q3Protocol.h"
#include "core/platform/DosPath.h"
#include "core/platform/EventWait.h"
#include "tests/TestSupport.h"
#include "tests/browser/interop/OpenArenaServer.h"
#include "tools/testnet/TestMaster.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
const char* const kGame = "/usr/games/openarena";
const char* const kInside = "SUITE_LAUNCH_INTEROP_INSIDE";
const char* const kPlayer = "LaunchTester";
const char* const kPassword = "Open-Sesame";
const std::string kJoined = std::string(kPlayer) + "^7 entered the game";
constexpr uid_t kOrdinaryUser = 65534; // nobody
const QString kMasterAddress = QStringLiteral("127.0.40.9");
constexpr uint16_t kMasterPort = 27950;

// The main window's client area (below its menu bar) and two of its buttons.
constexpr int kClientHeight = 406;
const QPoint kRefresh(61, 382);
const QPoint kLaunch(593, 380);

constexpr uint16_t kServerPort = 27960;
struct Server {
    const char* name;
    const char* address;
    const char* password; // "" for none
    uint16_t port = kServerPort;
};
const Server kPlain{"Plain Arena", "127.0.40.1", ""};
const Server kLocked{"Locked Arena", "127.0.40.2", kPassword};
// Servers on the namespace's own local network, on every address, registered nowhere.
const Server kLanOne{"LAN One", "0.0.0.0", "", 27961};
const Server kLanTwo{"LAN Two", "0.0.0.0", "", 27963};

// What of the game, its servers and the tools to drive them is missing; empty when none.
std::string missing() {
    if (const std::string server = OpenArenaServer::Missing(); !server.empty())
        return server;
    if (!QFileInfo::exists(QLatin1String(kGame)))
        return std::string("the OpenArena game is not installed (") + kGame +
               "): scripts/setup --peers installs it";
    for (const char* tool : {"Xvfb", "xdotool", "unshare", "ip"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty() &&
            !QFileInfo::exists(QStringLiteral("/usr/sbin/") + QLatin1String(tool)))
            return std::string(tool) + " is missing: scripts/setup --peers installs it";
    return {};
}

// Runs this one test again inside new network, mount and process namespaces (as root, or
// mapped to root in a user namespace of its own): loopback only, and every process it
// starts ends with it. The X server's socket folder is the namespace's own: an X server of
// another namespace, whose lock names a process this one cannot see, would otherwise take
// the same display number and its socket.
void runInsideNamespaces(const std::string& test) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kInside), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("--net"), QStringLiteral("--pid"), QStringLiteral("--fork"),
                     QStringLiteral("--kill-child"), QStringLiteral("--mount-proc")};
    if (geteuid() != 0)
        args << QStringLiteral("--map-root-user");
    args << QStringLiteral("--") << QStringLiteral("sh") << QStringLiteral("-c")
         << QStringLiteral("mkdir -p /tmp/.X11-unix && mount -t tmpfs -o mode=1777 tmpfs "
                           "/tmp/.X11-unix && ip link set lo up && exec \"$@\"")
         << QStringLiteral("sh") << QCoreApplication::applicationFilePath()
         << QStringLiteral("--gtest_filter=") + QString::fromStdString(test);
    child.start(QStringLiteral("unshare"), args);
    ASSERT_TRUE(child.waitForStarted(10000));
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(-1));
    const std::string output = child.readAll().toStdString();
    std::fputs(output.c_str(), stdout);
    if (output.find("unshare failed") != std::string::npos ||
        output.find("unshare: ") != std::string::npos)
        GTEST_SKIP() << "no private namespaces here (unshare needs root or user namespaces)";
    if (output.find("[  SKIPPED ]") != std::string::npos)
        GTEST_SKIP() << "skipped inside";
    EXPECT_EQ(child.exitCode(), 0) << "the test failed inside its namespaces";
}

// A program's output, run to its end.
std::string run(const QString& program, const QStringList& args,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForStarted(10000) || !process.waitForFinished(30000))
        return {};
    return process.readAllStandardOutput().trimmed().toStdString();
}

bool eventually(const std::function<bool()>& condition, int seconds) {
    const QDeadlineTimer deadline(seconds * 1000LL);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        Wait(0.25f);
    }
    return true;
}

class LaunchInterop : public ::testing::Test {
protected:
    bool inside() const { return qEnvironmentVariableIsSet(kInside); }

    void SetUp() override {
        if (const std::string why = missing(); !why.empty())
            GTEST_SKIP() << why;
        if (!inside())
            return;
        ASSERT_TRUE(scratch.isValid());
        QFile::setPermissions(scratch.path(), QFile::permissions(scratch.path()) |
                                                  QFile::ReadOther | QFile::ExeOther |
                                                  QFile::ReadGroup | QFile::ExeGroup);
        for (const char* sub :
             {"home/.openarena/baseoa", "config/FragSuite", "runtime", "wine", "suite", "servers"})
            ASSERT_TRUE(QDir().mkpath(path(sub)));
        QFile::setPermissions(path("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        copyFolder(QStringLiteral(SUITE_BUILD_DIR "/suite"), path("suite"));
        // The player's own game settings: a small window, no sound, the simpler renderer
        // that software GL draws in time.
        writeBytes(path("home/.openarena/baseoa/q3config.cfg"),
                   std::string("seta name \"") + kPlayer +
                       "\"\nseta r_fullscreen \"0\"\nseta r_mode \"3\"\nseta s_initsound \"0\"\n"
                       "seta in_nograb \"1\"\nseta cl_renderer \"opengl1\"\n");
        StartDisplay();
    }

    void TearDown() override {
        servers.clear();
        if (display)
            stop(*display);
    }

    QString path(const char* name) const { return scratch.filePath(QLatin1String(name)); }

    static void copyFolder(const QString& from, const QString& to) {
        QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = to + file.mid(from.size());
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(file, target);
        }
    }

    static void stop(QProcess& process) {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }

    // No reset: between the game's end and FragWatch's return the display has no
    // client, and a reset then would turn the returning FragWatch away.
    void StartDisplay() {
        display = std::make_unique<QProcess>();
        display->start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-ac"), QStringLiteral("-nolock"),
                        QStringLiteral("-noreset")});
        ASSERT_TRUE(display->waitForStarted(10000));
        ASSERT_TRUE(eventually([&] { return display->canReadLine(); }, 30));
        displayName = QLatin1Char(':') + QString::fromLatin1(display->readLine().trimmed());
    }

    // A real OpenArena server; its console output is its log. It says why it turns a
    // player away.
    void StartServer(const Server& server) {
        OpenArenaServerOptions options;
        options.hostname = server.name;
        options.port = server.port;
        options.settings = {{"g_password", server.password}, {"developer", "1"}};
        options.logFile = serverLog(server);
        std::string error;
        servers.push_back(std::make_unique<OpenArenaServer>());
        ASSERT_TRUE(servers.back()->Start(options, server.address, serverHome(server), &error))
            << error;
    }

    QString serverHome(const Server& server) const {
        return path("servers") + QLatin1Char('/') + QLatin1String(server.address) +
               QLatin1Char('-') + QString::number(server.port);
    }

    QString serverLog(const Server& server) const {
        return serverHome(server) + QStringLiteral(".log");
    }

    bool serverSaid(const Server& server, const std::string& text) const {
        return readBytes(serverLog(server)).find(text) != std::string::npos;
    }

    // The master lists the servers in this order; FragWatch's settings point at it, at
    // the installed game and at criteria that show the named server alone.
    void StartMaster(const std::vector<Server>& listed, const std::string& shown) {
        MasterOptions options;
        options.address = kMasterAddress.toStdString();
        options.port = kMasterPort;
        for (const Server& server : listed)
            options.records.push_back(Q3::MakeRecord(server.address, kServerPort));
        std::string error;
        ASSERT_TRUE(master.start(options, &error)) << error;
        WriteSettings(shown, kMasterAddress.toStdString() + ":" + std::to_string(kMasterPort));
    }

    // FragWatch's settings: the masters, the installed game and criteria that show the
    // servers named.
    void WriteSettings(const std::string& shown, const std::string& masters) {
        writeBytes(
            path("config/FragSuite/FragWatch.ini"),
            "[Criteria]\nTXT=\"GameType=*, Name=" + shown +
                ", Ping<1500, In>Any, Mod=Any, Map=*\"\n\n[NetWork]\nMaster=" + masters +
                "\nProtocol=71\n\n[Network]\nPunkBuster=0\n\n[Paths]\nQuake3=Z:\\\\usr\\\\games\\\\"
                "openarena\n");
    }

    QProcessEnvironment userEnvironment() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"),
                   QStringLiteral("/usr/local/bin:/usr/bin:/bin:/usr/games"));
        env.insert(QStringLiteral("HOME"), path("home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        env.insert(QStringLiteral("WINEPREFIX"), path("wine"));
        env.insert(QStringLiteral("DISPLAY"), displayName);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        return env;
    }

    // FragWatch from the suite folder, as an ordinary user when the test runs as root.
    void StartFragWatch() {
        if (geteuid() == 0) {
            ASSERT_EQ(
                run(QStringLiteral("chown"),
                    {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(kOrdinaryUser), path("home"),
                     path("config"), path("runtime"), path("wine"), path("suite")}),
                "");
        }
        fragWatch = std::make_unique<QProcess>();
        fragWatch->setProcessEnvironment(userEnvironment());
        fragWatch->setProcessChannelMode(QProcess::MergedChannels);
        fragWatch->setStandardOutputFile(path("fragwatch.log"));
        const QString program = path("suite") + QStringLiteral("/FragWatch.exe");
        if (geteuid() == 0)
            fragWatch->start(QStringLiteral("setpriv"),
                             {QStringLiteral("--reuid=%1").arg(kOrdinaryUser),
                              QStringLiteral("--regid=%1").arg(kOrdinaryUser),
                              QStringLiteral("--clear-groups"), QStringLiteral("--"), program});
        else
            fragWatch->start(program, {});
        ASSERT_TRUE(fragWatch->waitForStarted(10000));
    }

    std::string xdotool(const QStringList& args) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), displayName);
        return run(QStringLiteral("xdotool"), args, env);
    }

    // The first window whose title is exactly this, once it is shown; "" after the time-out.
    std::string WaitForWindow(const QString& title, int seconds = 120) {
        std::string found;
        eventually(
            [&] {
                found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"),
                                 QLatin1Char('^') + title + QLatin1Char('$')});
                found = found.substr(0, found.find('\n'));
                return !found.empty();
            },
            seconds);
        return found;
    }

    // A click by the X server's own input events at a point of the main window's client area.
    void ClickMain(const std::string& window, QPoint at) {
        const std::string geometry =
            xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                     QString::fromStdString(window)});
        const size_t h = geometry.find("HEIGHT=");
        ASSERT_NE(h, std::string::npos) << geometry;
        const int menuBar = std::stoi(geometry.substr(h + 7)) - kClientHeight;
        const QString id = QString::fromStdString(window);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id,
                 QString::number(at.x()), QString::number(at.y() + menuBar)});
        Wait(0.3f);
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }

    // Refresh, and wait for it to end: the refresh saves the server table last.
    void Refresh(const std::string& window) {
        const QString table = path("suite") + QStringLiteral("/slist.txt");
        QFile::remove(table);
        ClickMain(window, kRefresh);
        ASSERT_TRUE(eventually([&] { return QFileInfo::exists(table); }, 60))
            << "the refresh did not end";
        Wait(1);
    }

    // Types into the input box FragWatch shows and answers it.
    void AnswerPassword(const std::string& password) {
        const std::string box = WaitForWindow(QStringLiteral("FragWatch"), 30);
        ASSERT_FALSE(box.empty()) << "no password box";
        xdotool(
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromStdString(box)});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
                 QString::fromStdString(password)});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }

    // Why FragWatch did not come back: the batch file's log, the processes, its own output.
    std::string notBack() const {
        return "FragWatch did not start again after the game\n" +
               readBytes(path("suite/Q3Launch.log")) + processReport() + "\nFragWatch said:\n" +
               readBytes(path("fragwatch.log"));
    }

    // Every process of this test's namespace with what it waits in, for a failure's
    // message: a game or a FragWatch that stalls says where.
    static std::string processReport() {
        std::string report = "\nprocesses (pid, name, state, wait channel):";
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            entry.toInt(&number);
            if (!number)
                continue;
            for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(entry))
                                           .entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                const QString base = QStringLiteral("/proc/%1/task/%2/").arg(entry, task);
                std::string name = readBytes(base + QStringLiteral("comm"));
                if (!name.empty())
                    name.pop_back();
                const std::string stat = readBytes(base + QStringLiteral("stat"));
                const size_t close = stat.rfind(") ");
                const std::string state =
                    close == std::string::npos ? "?" : stat.substr(close + 2, 1);
                report += "\n  " + entry.toStdString() + "/" + task.toStdString() + " " + name +
                          " " + state + " " + readBytes(base + QStringLiteral("wchan"));
            }
        }
        return report;
    }

    // The running game's processes: this test's namespace holds nothing else.
    static std::vector<pid_t> gameProcesses() {
        std::vector<pid_t> found;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            // A zombie has ended: a game whose batch shell is gone is left to this test,
            // the namespace's first process, which reaps only its own children.
            if (number && readBytes(QStringLiteral("/proc/%1/comm").arg(pid)) == "ioquake3\n" &&
                readBytes(QStringLiteral("/proc/%1/stat").arg(pid)).find(") Z ") ==
                    std::string::npos)
                found.push_back(pid);
        }
        return found;
    }

    // Ends the game, as a player quitting would: the batch file goes on. The engine's own
    // shutdown on a signal can stall under a slow software renderer; then it is killed.
    void CloseGame() {
        // A game that ends within two seconds of its start is taken for one that failed,
        // and FragWatch says so when it comes back; a player's game runs longer.
        Wait(3);
        const std::vector<pid_t> games = gameProcesses();
        ASSERT_EQ(games.size(), 1u);
        kill(games[0], SIGTERM);
        if (!eventually([] { return gameProcesses().empty(); }, 20))
            kill(games[0], SIGKILL);
        ASSERT_TRUE(eventually([] { return gameProcesses().empty(); }, 20))
            << readBytes(QStringLiteral("/proc/%1/status").arg(games[0])).substr(0, 300);
    }

    // The game's own window with its score board (the players on the server), as the
    // player sees it, for the eye.
    void Screenshot(const QString& name) {
        const QString game = QString::fromStdString(WaitForWindow(QStringLiteral("ioquake3"), 10));
        if (!game.isEmpty()) {
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), game});
            xdotool({QStringLiteral("keydown"), QStringLiteral("Tab")});
            Wait(1.5f);
        }
        QDir().mkpath(QStringLiteral(SUITE_BUILD_DIR "/render"));
        run(QStringLiteral("import"),
            {QStringLiteral("-display"), displayName, QStringLiteral("-window"),
             game.isEmpty() ? QStringLiteral("root") : game,
             QStringLiteral(SUITE_BUILD_DIR "/render/") + name});
        xdotool({QStringLiteral("keyup"), QStringLiteral("Tab")});
    }

    // FragWatch ended for the launch; the one the batch file starts after the game.
    void EndFragWatch(const std::string& window) {
        const std::string pid =
            xdotool({QStringLiteral("getwindowpid"), QString::fromStdString(window)});
        ASSERT_FALSE(pid.empty());
        kill(std::stoi(pid), SIGKILL);
        // Started by the batch file, whose shell left it to this namespace's first process.
        waitpid(std::stoi(pid), nullptr, 0);
    }

    // The servers listed by the master, FragWatch showing the one named, after a refresh;
    // its main window.
    std::string RefreshedFragWatch(const std::vector<Server>& listed, const std::string& shown) {
        for (const Server& server : listed)
            StartServer(server);
        StartMaster(listed, shown);
        Wait(2);
        StartFragWatch();
        const std::string window = WaitForWindow(QStringLiteral("Frag Watch"));
        EXPECT_FALSE(window.empty()) << readBytes(path("fragwatch.log"));
        if (!window.empty())
            Refresh(window);
        return window;
    }

    // "Launch!" on the server shown: the game joins it and not the other one; once the game
    // is closed FragWatch is back.
    void LaunchJoins(const std::string& window, const Server& joined, const Server& other,
                     const QString& screenshot) {
        ClickMain(window, kLaunch);
        ASSERT_TRUE(fragWatch->waitForFinished(30000)) << "FragWatch stays after the launch";
        ASSERT_TRUE(eventually([&] { return serverSaid(joined, kJoined); }, 300))
            << readBytes(serverLog(joined)) << readBytes(path("suite/Q3Launch.log"))
            << processReport();
        EXPECT_FALSE(serverSaid(other, kPlayer));
        Wait(4);
        Screenshot(screenshot);
        CloseGame();
        const std::string back = WaitForWindow(QStringLiteral("Frag Watch"));
        ASSERT_FALSE(back.empty()) << notBack();
        EndFragWatch(back);
    }

    QTemporaryDir scratch{QStringLiteral("/tmp/fragwatch-launch-XXXXXX")};
    std::unique_ptr<QProcess> display;
    QString displayName;
    std::vector<std::unique_ptr<OpenArenaServer>> servers;
    TestMaster master;
    std::unique_ptr<QProcess> fragWatch;
};
} // namespace

TEST_F(LaunchInterop, TheGameJoinsTheChosenServerAndFragWatchComesBack) {
    if (!inside())
        return runInsideNamespaces(
            "LaunchInterop.TheGameJoinsTheChosenServerAndFragWatchComesBack");
    // The chosen server is the master's second: a launch that took the first would fail.
    std::string window;
    ASSERT_NO_FATAL_FAILURE(window = RefreshedFragWatch({kLocked, kPlain}, "Plain*"));
    ASSERT_FALSE(window.empty());
    LaunchJoins(window, kPlain, kLocked, QStringLiteral("launch-joined.png"));
}

TEST_F(LaunchInterop, APasswordServerTakesTheRightPasswordAndRefusesAWrongOne) {
    if (!inside())
        return runInsideNamespaces(
            "LaunchInterop.APasswordServerTakesTheRightPasswordAndRefusesAWrongOne");
    std::string window;
    ASSERT_NO_FATAL_FAILURE(window = RefreshedFragWatch({kPlain, kLocked}, "Locked*"));
    ASSERT_FALSE(window.empty());
    ClickMain(window, kLaunch);
    AnswerPassword(kPassword);
    ASSERT_TRUE(fragWatch->waitForFinished(30000)) << "FragWatch stays after the launch";
    ASSERT_TRUE(eventually([&] { return serverSaid(kLocked, kJoined); }, 300))
        << readBytes(serverLog(kLocked)) << readBytes(path("suite/Q3Launch.log"))
        << processReport();
    EXPECT_EQ(readBytes(path("suite/Q3Launch.bat")).find(kPassword), std::string::npos);
    CloseGame();

    // Back in FragWatch: a wrong password reaches the server, which turns the player away.
    window = WaitForWindow(QStringLiteral("Frag Watch"));
    ASSERT_FALSE(window.empty()) << notBack();
    Refresh(window);
    ClickMain(window, kLaunch);
    AnswerPassword("Wrong-Word");
    ASSERT_TRUE(eventually([&] { return serverSaid(kLocked, "Invalid password"); }, 300))
        << readBytes(serverLog(kLocked)) << readBytes(path("suite/Q3Launch.log"))
        << processReport();
    const std::string log = readBytes(serverLog(kLocked));
    EXPECT_EQ(log.find(kJoined), log.rfind(kJoined)) << "joined once only";
    CloseGame();
    window = WaitForWindow(QStringLiteral("Frag Watch"));
    if (window.empty())
        run(QStringLiteral("import"),
            {QStringLiteral("-display"), displayName, QStringLiteral("-window"),
             QStringLiteral("root"),
             QStringLiteral(SUITE_BUILD_DIR "/render/relaunch-failed.png")});
    ASSERT_FALSE(window.empty()) << notBack();
    EndFragWatch(window);
}

TEST_F(LaunchInterop, LocalNetworkServersAreListedWithoutAMasterAndJoined) {
    if (!inside())
        return runInsideNamespaces(
            "LaunchInterop.LocalNetworkServersAreListedWithoutAMasterAndJoined");
    // The namespace's own network: a veth pair, this side 10.143.0.1/24. The master's
    // address there answers nothing.
    const QString ip = QStringLiteral("ip");
    for (const QStringList& args :
         {QStringList{"link", "add", "lan0", "type", "veth", "peer", "name", "lan1"},
          QStringList{"addr", "add", "10.143.0.1/24", "brd", "+", "dev", "lan0"},
          QStringList{"link", "set", "lan1", "up"}, QStringList{"link", "set", "lan0", "up"}})
        run(ip, args);
    ASSERT_NE(run(ip, {"-br", "addr", "show", "lan0"}).find("10.143.0.1/24"), std::string::npos);
    StartServer(kLanOne);
    StartServer(kLanTwo);
    WriteSettings("LAN*", "10.143.0.99:27950");
    Wait(2);
    // The headless refresh finds them as well.
    const std::string lanOnly =
        run(QStringLiteral(SUITE_BUILD_DIR "/tools/fwquery/fwquery"),
            {"--lan-only", "--protocol", "71", "--no-progress", "--sort", "name"});
    EXPECT_NE(lanOnly.find("10.143.0.1:27961\t"), std::string::npos) << lanOnly;
    EXPECT_NE(lanOnly.find("10.143.0.1:27963\t"), std::string::npos) << lanOnly;
    StartFragWatch();
    const std::string window = WaitForWindow(QStringLiteral("Frag Watch"));
    ASSERT_FALSE(window.empty()) << readBytes(path("fragwatch.log"));
    // The refresh ends after the silent master's time-out, not at a later retry.
    ASSERT_NO_FATAL_FAILURE(Refresh(window));
    const std::string table = readBytes(path("suite/slist.txt"));
    for (const char* port : {"27961", "27963"})
        EXPECT_NE(table.find(port), std::string::npos) << port << " not listed:\n" << table;
    EXPECT_NE(table.find("10.143.0.1"), std::string::npos);
    QDir().mkpath(QStringLiteral(SUITE_BUILD_DIR "/render"));
    run(QStringLiteral("import"),
        {QStringLiteral("-display"), displayName, QStringLiteral("-window"),
         QString::fromStdString(window), QStringLiteral(SUITE_BUILD_DIR "/render/lan-list.png")});

    ClickMain(window, kLaunch);
    ASSERT_TRUE(fragWatch->waitForFinished(30000)) << "FragWatch stays after the launch";
    ASSERT_TRUE(eventually(
        [&] { return serverSaid(kLanOne, kJoined) || serverSaid(kLanTwo, kJoined); }, 300))
        << readBytes(serverLog(kLanOne)) << readBytes(path("suite/Q3Launch.log"))
        << processReport();
    CloseGame();
    const std::string back = WaitForWindow(QStringLiteral("Frag Watch"));
    ASSERT_FALSE(back.empty()) << notBack();
    EndFragWatch(back);
}

// A server of both families heartbeats to the master over IPv6 alone, an IPv4 one over
// IPv4: FragWatch with its defaults and the master's two addresses lists both, and the game
// joins the first at [::1]:port.
TEST_F(LaunchInterop, TheGameJoinsAnIPv6ServerListedBesideAnIPv4One) {
    if (!inside())
        return runInsideNamespaces("LaunchInterop.TheGameJoinsAnIPv6ServerListedBesideAnIPv4One");
    const Server six{"Six Arena", "127.0.40.3", ""};
    MasterOptions options;
    options.address = kMasterAddress.toStdString();
    options.ipv6Address = "::1";
    options.port = kMasterPort;
    options.acceptHeartbeats = true;
    std::vector<std::string> registered;
    QObject::connect(&master, &TestMaster::serverRegistered,
                     [&](const std::string& record) { registered.push_back(record); });
    std::string error;
    ASSERT_TRUE(master.start(options, &error)) << error;
    for (const Server* server : {&six, &kPlain}) {
        OpenArenaServerOptions game;
        game.hostname = server->name;
        game.port = kServerPort;
        game.logFile = serverLog(*server);
        game.settings = {{"developer", "1"}};
        if (server == &six) {
            game.ipv6Address = "::1";
            game.masters = {master.Text(true)};
        } else {
            game.settings.push_back({"net_enabled", "1"});
            game.masters = {master.Text(false)};
        }
        servers.push_back(std::make_unique<OpenArenaServer>());
        ASSERT_TRUE(servers.back()->Start(
            game, server->address,
            path("servers") + QLatin1Char('/') + QLatin1String(server->address), &error))
            << error;
    }
    ASSERT_TRUE(eventually([&] { return registered.size() == 2; }, 60))
        << readBytes(serverLog(six));
    const std::string sixRecord = Q3::AddressRecord("[::1]:" + std::to_string(kServerPort));
    EXPECT_NE(std::find(registered.begin(), registered.end(), sixRecord), registered.end());
    writeBytes(path("config/FragSuite/FragWatch.ini"),
               "[Criteria]\nTXT=\"GameType=*, Name=Six*, Ping<1500, In>Any, Mod=Any, Map=*\"\n\n"
               "[NetWork]\nMaster=\"" +
                   master.Text(false) + ";" + master.Text(true) +
                   "\"\nProtocol=71\n\n[Network]\nPunkBuster=0\n\n[Paths]\nQuake3=Z:\\\\usr\\\\"
                   "games\\\\openarena\n");
    StartFragWatch();
    std::string window = WaitForWindow(QStringLiteral("Frag Watch"));
    ASSERT_FALSE(window.empty()) << readBytes(path("fragwatch.log"));
    Refresh(window);
    // The saved table holds both servers, each by its own family.
    const std::string table = readBytes(path("suite/slist.txt"));
    EXPECT_NE(table.find("Six Arena"), std::string::npos) << table;
    EXPECT_NE(table.find("Plain Arena"), std::string::npos) << table;
    EXPECT_NE(table.find("::1"), std::string::npos) << table;

    LaunchJoins(window, six, kPlain, QStringLiteral("launch-joined-ipv6.png"));
    EXPECT_NE(readBytes(path("suite/Q3Launch.bat")).find("+connect [::1]:27960"), std::string::npos)
        << readBytes(path("suite/Q3Launch.bat"));
}
