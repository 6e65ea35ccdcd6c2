// fwquery end to end: a fleet and a master of the test network in this process, fwquery
// as a child process.
#include "core/SettingKeys.h"
#include "core/platform/EventWait.h"
#include "tests/LocationDatabase.h"
#include "tests/PrivateNetwork.h"
#include "tools/testnet/TestFleet.h"
#include "tools/testnet/TestMaster.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {
// An exit code of -1 stands for a child that did not start, crashed or was killed at the deadline,
// so no test can mistake it for one of fwquery's own codes.
struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

// Runs fwquery while this process keeps serving the test network; fileLimit > 0 sets
// the child's limit of open files.
ToolRun fwquery(const QStringList& arguments, rlim_t fileLimit = 0) {
    QProcess process;
    // The modifier runs in the child between fork and exec, so this process keeps its own limit
    // and its fleet can still open sockets. It makes system calls only, as code in that place
    // must.
    if (fileLimit > 0)
        process.setChildProcessModifier([fileLimit] {
            rlimit limit{};
            getrlimit(RLIMIT_NOFILE, &limit);
            // Lowers the soft limit alone; the hard limit is written back as it was read.
            limit.rlim_cur = fileLimit;
            setrlimit(RLIMIT_NOFILE, &limit);
        });
    process.start(QStringLiteral(FWQUERY), arguments);
    ToolRun run;
    if (!process.waitForStarted(5000))
        return run;
    // Waits in short steps instead of calling waitForFinished, which would block this thread while
    // the fleet and the master in it have to answer. A child still running after 20 seconds is
    // killed, so a hanging fwquery fails its test rather than stopping the whole program.
    const QDeadlineTimer deadline(20000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        Wait(0.01f);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromLatin1(process.readAllStandardError());
    return run;
}

TEST(Fwquery, ThroughTheMasterAsLines) {
    TestFleet fleet;
    FleetOptions fo;
    fo.address = "127.0.4.1";
    fo.firstPort = 32000;
    fo.count = 30;
    std::string error;
    ASSERT_TRUE(fleet.start(fo, &error)) << error;
    // An empty reply makes server 7, on port 32007, ignore its query. It is the one missing from
    // the 29 lines below.
    fleet.setReply(7, ""); // silent
    TestMaster master;
    MasterOptions mo;
    mo.address = "127.0.4.1";
    mo.port = 27951;
    // Each record is the four address bytes and the port, high byte first: 32000 becomes 125 and
    // 0.
    for (int i = 0; i < fleet.count(); ++i)
        mo.records.push_back(std::string{char(127), char(0), char(4), char(1),
                                         char(fleet.portOf(i) >> 8), char(fleet.portOf(i) & 255)});
    ASSERT_TRUE(master.start(mo, &error)) << error;

    const ToolRun run =
        fwquery({QStringLiteral("--master"), QStringLiteral("127.0.4.1:27951"),
                 QStringLiteral("--protocol"), QStringLiteral("71"), QStringLiteral("--at-a-time"),
                 QStringLiteral("7"), QStringLiteral("--timeout"), QStringLiteral("300")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The output ends with a newline, so the empty part after it has to be skipped for the count
    // to be right.
    ASSERT_EQ(lines.size(), 29);
    // Without --sort the servers keep the table's order, so the first line is the fleet's first
    // server.
    const QStringList fields = lines[0].split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 9);
    EXPECT_EQ(fields[0], QStringLiteral("127.0.4.1:32000"));
    EXPECT_EQ(fields[7], QString()); // a loopback server has no country
    EXPECT_EQ(fields[8], QString()); // nor did the local-network search find it
    EXPECT_EQ(fields[2], QStringLiteral("2/16"));
    EXPECT_EQ(fields[3], QStringLiteral("CTF"));
    EXPECT_EQ(fields[4], QStringLiteral("baseoa"));
    EXPECT_EQ(fields[5], QStringLiteral("oa_ctf2"));
    EXPECT_EQ(fields[6], QStringLiteral("Fleet server 0"));
    EXPECT_FALSE(run.out.contains(QStringLiteral("32007")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("29 of 30 servers answered")));
    // A single request shows that the master was not asked again on account of the silent server.
    ASSERT_EQ(master.requests().size(), 1u);
    // Four FF bytes open the packet, and the 71 comes from --protocol.
    EXPECT_EQ(master.requests()[0], "\xFF\xFF\xFF\xFFgetservers 71 empty full \r\n");
}

TEST(Fwquery, KnownServersAsJson) {
    TestFleet fleet;
    FleetOptions fo;
    fo.address = "127.0.4.2";
    fo.firstPort = 32000;
    fo.count = 3;
    std::string error;
    ASSERT_TRUE(fleet.start(fo, &error)) << error;
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("servers.txt"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The comment and the empty line must not count as servers; the three requests checked at the
    // end confirm it.
    file.write("# the fleet\n127.0.4.2:32000\n127.0.4.2:32001\n\n127.0.4.2:32002\n");
    file.close();

    const ToolRun run = fwquery({QStringLiteral("--servers"), list, QStringLiteral("--json"),
                                 QStringLiteral("--protocol"), QStringLiteral("71")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray servers = QJsonDocument::fromJson(run.out.toLatin1()).array();
    ASSERT_EQ(servers.size(), 3);
    // The second entry of the array is the second address in the file, since nothing asked for
    // another order.
    const QJsonObject s = servers[1].toObject();
    EXPECT_EQ(s[QStringLiteral("address")].toString(), QStringLiteral("127.0.4.2"));
    EXPECT_EQ(s[QStringLiteral("port")].toInt(), 32001);
    // The name comes with its colour codes, and name_plain is the same name without them.
    EXPECT_EQ(s[QStringLiteral("name")].toString(), QStringLiteral("^2Fleet^7 server 1"));
    EXPECT_EQ(s[QStringLiteral("name_plain")].toString(), QStringLiteral("Fleet server 1"));
    EXPECT_EQ(s[QStringLiteral("gametype")].toString(), QStringLiteral("CTF"));
    EXPECT_EQ(s[QStringLiteral("mod")].toString(), QStringLiteral("baseoa"));
    EXPECT_EQ(s[QStringLiteral("players")].toInt(), 2);
    EXPECT_EQ(s[QStringLiteral("slots")].toInt(), 16);
    const QJsonArray players = s[QStringLiteral("player_lines")].toArray();
    ASSERT_EQ(players.size(), 2);
    EXPECT_EQ(players[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Sarge"));
    EXPECT_EQ(fleet.requests(), 3u);
}

// The options and server files are read in process (FwqueryOptionsTest); here only how
// the program ends on a bad one and on --help.
TEST(Fwquery, BadOptionsEndWithCodeTwoAndHelpWithZero) {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first line is valid, so the run must be refused for the second one alone, and the
    // message must give its number.
    file.write("127.0.4.3:32000\nnot-an-address:1\n");
    file.close();
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        {{QStringLiteral("--master"), QStringLiteral("127.0.4.3:99999")},
         "fwquery: bad port in --master"},
        {{QStringLiteral("--master"), QStringLiteral(";;")}, "no master server to ask"},
        {{QStringLiteral("--servers"), bad}, "bad.txt:2: not an address"},
    };
    // The fault goes to standard error and standard output stays empty, so a script reading the
    // list never takes a message for a server.
    for (const Case& c : cases) {
        const ToolRun run = fwquery(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Help that was asked for is a result, not a fault, so it goes to standard output.
    const ToolRun help = fwquery({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: fwquery [options]\n")))
        << help.out.toStdString();
}

// More queries at once than the process may open files: every server is still queried.
TEST(Fwquery, FileLimitBelowTheQueryWindow) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' runtime needs file descriptors of its own, and reports "
                    "false faults once the file limit is used up";
#endif
    TestFleet fleet;
    FleetOptions fo;
    fo.address = "127.0.4.4";
    fo.firstPort = 32000;
    // 300 servers and a window of 1000 stand against 24 open files, which also have to cover the
    // child's standard streams. One socket for each query would run out long before the end.
    fo.count = 300;
    std::string error;
    ASSERT_TRUE(fleet.start(fo, &error)) << error;
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("servers.txt"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < fleet.count(); ++i)
        file.write(QByteArray("127.0.4.4:") + QByteArray::number(fleet.portOf(i)) + "\n");
    file.close();

    const ToolRun run =
        fwquery({QStringLiteral("--servers"), list, QStringLiteral("--at-a-time"),
                 QStringLiteral("1000"), QStringLiteral("--protocol"), QStringLiteral("71")},
                24);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count(QLatin1Char('\n')), 300);
    EXPECT_TRUE(run.err.contains(QStringLiteral("300 of 300 servers answered")))
        << run.err.toStdString();
    // The queries share their sockets: the limit holds none of them back.
    EXPECT_FALSE(run.err.contains(QStringLiteral("queries at once"))) << run.err.toStdString();
    // One request for each server: none was left out, and none was asked again because of the
    // limit.
    EXPECT_EQ(fleet.requests(), 300u);
}

// Four servers of the fleet, with the replies a test gives them, in a server file.
class FleetFile {
public:
    // Starts the fleet on ports from 32000 upwards and writes one address line for each server.
    // ASSERT_ macros need a function returning void and cannot stand in a constructor, so the
    // result is kept in started, which the test must assert before it goes on. The file is a local
    // object, closed on return, so its lines are on disk before fwquery reads them.
    explicit FleetFile(const char* address, int count) {
        FleetOptions fo;
        fo.address = address;
        fo.firstPort = 32000;
        fo.count = count;
        std::string error;
        started = fleet.start(fo, &error);
        EXPECT_TRUE(started) << error;
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < count; ++i)
            file.write(QByteArray(address) + ":" + QByteArray::number(32000 + i) + "\n");
    }
    QString path() const { return dir.filePath(QStringLiteral("servers.txt")); }
    // The capture's reply with this host name, game type and mod.
    void set(int i, const std::string& name, const char* gameType, const char* mod) {
        // The lengths 13 and 16 cover the whole key and value: "\g_gametype\4" and
        // "\gamename\baseoa". Both must occur in the capture, because replace throws when find has
        // returned npos. Change the numbers together with the text.
        std::string reply = TestFleet::WithHostName(TestFleet::BuiltInCapture(), name);
        reply.replace(reply.find("\\g_gametype\\4"), 13, std::string("\\g_gametype\\") + gameType);
        reply.replace(reply.find("\\gamename\\baseoa"), 16, std::string("\\gamename\\") + mod);
        fleet.setReply(i, reply);
    }
    TestFleet fleet;
    QTemporaryDir dir;
    bool started = false;
};

TEST(Fwquery, TextLinesForScripts) {
    FleetFile f("127.0.4.5", 3);
    ASSERT_TRUE(f.started);
    // Game type 4 is CTF and 0 is FFA. Each of the other two servers differs from Bravo in game
    // type or mod, which the criteria below depend on.
    f.set(0, "^1Caf\xE9\tBar\x01", "4", "baseoa"); // code page, a tab, a control character
    f.set(1, "alpha", "0", "osp");
    f.set(2, "Bravo", "0", "baseoa");
    const QStringList common = {QStringLiteral("--servers"), f.path(), QStringLiteral("--protocol"),
                                QStringLiteral("71")};

    ToolRun run =
        fwquery(common + QStringList{QStringLiteral("--sort"), QStringLiteral("name"),
                                     QStringLiteral("--players"), QStringLiteral("--progress")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3 + 3 * 2); // each server and its two players
    QStringList names;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A line that starts with a tab is a player of the server above it and has 4 fields
        // instead of 9, so it adds no name.
        if (line.startsWith(QLatin1Char('\t'))) {
            EXPECT_EQ(fields.size(), 4) << line.toStdString(); // -, score, ping, name
            continue;
        }
        ASSERT_EQ(fields.size(), 9) << line.toStdString();
        names << fields[6];
    }
    // The lower-case alpha comes before Bravo, so case does not count in the order; by character
    // code Bravo would be first.
    EXPECT_EQ(names, (QStringList{QStringLiteral("alpha"), QStringLiteral("Bravo"),
                                  QString::fromUtf8("Caf\u00e9 Bar ")}));
    EXPECT_EQ(lines[1], QStringLiteral("\t0\t0\tGargoyle"));
    // --progress writes to standard error, and the line counts above show that none of it reaches
    // the output.
    EXPECT_TRUE(run.err.contains(QStringLiteral("3 of 3 servers queried")))
        << run.err.toStdString();

    // The browser's criteria text, every key applied as the browser applies it.
    struct Case {
        const char* text;
        const char* last; // the one server that passes
    };
    // In the first case FFA drops server 0, and Mod=base drops osp while it accepts baseoa.
    // Name=Any restricts nothing. The second case picks Bravo by the start of its name.
    for (const Case& c : {Case{"GameType=FFA, Name=Any, Mod=base", "\tBravo\t\t\n"},
                          Case{"Name=Br*", "\tBravo\t\t\n"}}) {
        SCOPED_TRACE(c.text);
        run = fwquery(common +
                      QStringList{QStringLiteral("--criteria"), QString::fromLatin1(c.text)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.count(QLatin1Char('\n')), 1) << run.out.toStdString();
        EXPECT_TRUE(run.out.endsWith(QString::fromLatin1(c.last))) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("1 met the criteria")));
    }
    run = fwquery(common + QStringList{QStringLiteral("--criteria"), QStringLiteral("In>99")});
    // Criteria that no server meets are still a successful run: no lines and exit code 0.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

TEST(Fwquery, JsonNumbersAndNull) {
    FleetFile f("127.0.4.6", 1);
    ASSERT_TRUE(f.started);
    std::string reply = f.fleet.reply(0);
    // Takes out the key and its value, 20 characters in all. The key must be in the reply, or
    // erase throws.
    reply.erase(reply.find("\\sv_privateClients\\0"), 20);
    f.fleet.setReply(0, reply);
    const ToolRun run = fwquery({QStringLiteral("--servers"), f.path(), QStringLiteral("--json"),
                                 QStringLiteral("--protocol"), QStringLiteral("71")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject s = QJsonDocument::fromJson(run.out.toUtf8()).array()[0].toObject();
    for (const char* key : {"port", "ping", "players", "slots", "protocol"})
        EXPECT_TRUE(s[QLatin1String(key)].isDouble()) << key;
    EXPECT_EQ(s[QStringLiteral("protocol")].toInt(), 71);     // reported as "com_protocol"
    EXPECT_TRUE(s[QStringLiteral("private_slots")].isNull()); // the reply has none
}

TEST(Fwquery, EmptyServerFileFinishesAtOnce) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An empty list is a finished run with nothing to report, not a fault like the bad file above.
    const ToolRun run = fwquery({QStringLiteral("--servers"), empty});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());
}
} // namespace

// A master reached over IPv6 lists servers of both families; -4 leaves it out, -6 asks it
// for IPv6 servers alone. JSON keeps the address bare beside its port.
TEST(Fwquery, BothFamiliesThroughAnIPv6Master) {
    TestFleet four, six;
    FleetOptions fo;
    fo.address = "127.0.142.30";
    fo.firstPort = 31500;
    fo.count = 2;
    std::string error;
    ASSERT_TRUE(four.start(fo, &error)) << error;
    // The options are reused with just the address changed, so both fleets have ports 31500 and
    // 31501 and only the address tells them apart.
    fo.address = "::1";
    ASSERT_TRUE(six.start(fo, &error)) << error;
    TestMaster master;
    MasterOptions mo;
    mo.address = "::1";
    mo.port = 31510;
    // MasterRecord builds a record from an address of either family, so one list can hold both
    // fleets.
    for (const TestFleet* fleet : {&four, &six})
        for (int i = 0; i < fleet->count(); ++i)
            mo.records.push_back(MasterRecord(
                QHostAddress(QString::fromStdString(fleet->addressOf(i))), fleet->portOf(i)));
    ASSERT_TRUE(master.start(mo, &error)) << error;
    const QStringList common = {QStringLiteral("--master"),   QStringLiteral("[::1]:31510"),
                                QStringLiteral("--protocol"), QStringLiteral("71"),
                                QStringLiteral("--sort"),     QStringLiteral("name")};

    ToolRun run = fwquery(common);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList addresses;
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        addresses << line.section(QLatin1Char('\t'), 0, 0);
    // Both fleets use the same names, so sorting by name leaves ties between them. Sorting the
    // addresses as text makes the comparison independent of how those ties fall; a digit comes
    // before "[".
    addresses.sort();
    EXPECT_EQ(
        addresses,
        (QStringList{QStringLiteral("127.0.142.30:31500"), QStringLiteral("127.0.142.30:31501"),
                     QStringLiteral("[::1]:31500"), QStringLiteral("[::1]:31501")}));

    run = fwquery(common + QStringList{QStringLiteral("-6"), QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray servers = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(servers.size(), 2);
    // The brackets belong to the address:port form of the text lines. JSON has the port in a field
    // of its own, so the address needs none.
    EXPECT_EQ(servers[0].toObject()[QStringLiteral("address")].toString(), QStringLiteral("::1"));
    // The family choice is already part of the request, so the master itself leaves out the IPv4
    // servers.
    EXPECT_EQ(master.requests().back(),
              "\xFF\xFF\xFF\xFFgetserversExt Quake3Arena 71 empty full ipv6");

    run = fwquery(common + QStringList{QStringLiteral("-4")});
    // The only master given is an IPv6 address, so with -4 nobody is left to ask and the run ends
    // with the code for bad options.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QLatin1String("::1 has no IPv4 address, skipped")))
        << run.err.toStdString();
}

// Where the machine has no IPv6, a query to an IPv6 server fails at once rather than after
// its time-out: fwquery runs in a network namespace of its own with IPv6 turned off.
TEST(Fwquery, NoIPv6OnTheMachineCostsNoWait) {
    if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        GTEST_SKIP() << "needs root and unshare for a network namespace of its own";
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("six.txt"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[::1]:31520\n[2001:db8::1]:31521\n");
    file.close();
    QProcess process;
    // The shell gets fwquery's path as $0 and its options as $@, and exec replaces the shell, so
    // the exit code read below is fwquery's own. A new namespace starts with its loopback down, so
    // that is brought up before IPv6 is turned off. The time-out is 600000 ms, ten minutes,
    // against the one minute allowed below. No server runs in this process, so a blocking wait
    // will do here.
    process.start(
        QStringLiteral("unshare"),
        {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("ip link set lo up && sysctl -qw net.ipv6.conf.all.disable_ipv6=1 "
                        "net.ipv6.conf.lo.disable_ipv6=1 && exec \"$0\" \"$@\""),
         QStringLiteral(FWQUERY), QStringLiteral("--servers"), list, QStringLiteral("--timeout"),
         QStringLiteral("600000"), QStringLiteral("--no-progress")});
    // Far less than the time-out: a query that waited for it would not end in time.
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromLatin1(process.readAllStandardError());
    // A machine may refuse the namespace even to root. The name of the command in the error text
    // tells that refusal from a fault of fwquery, and the test is skipped.
    if (process.exitCode() != 0 && err.contains(QLatin1String("unshare")))
        GTEST_SKIP() << err.toStdString();
    // Servers that do not answer are a result like any other, so the exit code is still 0.
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QLatin1String("0 of 2 servers answered"))) << err.toStdString();
}

// Servers in the documentation ranges, inside a network namespace of the test's own, placed
// by a location database the test writes: the code as the lines' last column and in JSON,
// and the Country criterion.
TEST(Fwquery, CountriesOfServersInAPrivateNetwork) {
    const char* const inside = "SUITE_FWQUERY_COUNTRY_INSIDE";
    // The body needs an address this machine does not have. Without the variable the test hands
    // itself to RunInPrivateNetwork, along with the address to provide, and returns; the body
    // below runs only where the variable is set.
    if (!qEnvironmentVariableIsSet(inside)) {
        RunInPrivateNetwork(inside, {QStringLiteral("198.51.100.1/32")});
        return;
    }
    FleetFile f("198.51.100.1", 1);
    ASSERT_TRUE(f.started);
    TestFleet local;
    FleetOptions fo;
    fo.address = "127.0.144.2";
    fo.firstPort = 32000;
    fo.count = 1;
    std::string why;
    ASSERT_TRUE(local.start(fo, &why)) << why;
    QFile list(f.path());
    // Appends to the file FleetFile wrote, so the list holds the outside server first and the
    // loopback one second. It is closed before the first run so that the line is on disk.
    ASSERT_TRUE(list.open(QIODevice::Append));
    list.write("127.0.144.2:32000\n");
    list.close();
    const std::string database = f.dir.filePath(QStringLiteral("location.db")).toStdString();
    if (!WriteStandardLocationDatabase(database, &why))
        GTEST_SKIP() << why;
    // No option passes the database to fwquery. The child finds it through this setting, so it
    // must be written before the first run.
    WriteSetting(Setting::kCountryDatabase, database);
    const QStringList common = {QStringLiteral("--servers"),  f.path(),
                                QStringLiteral("--protocol"), QStringLiteral("71"),
                                QStringLiteral("--sort"),     QStringLiteral("ping")};

    ToolRun run = fwquery(common);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList countries;
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        countries << line.section(QLatin1Char('\t'), 0, 0) + QLatin1Char('=') +
                         line.section(QLatin1Char('\t'), 7, 7);
    countries.sort();
    EXPECT_EQ(countries, (QStringList{QStringLiteral("127.0.144.2:32000="),
                                      QStringLiteral("198.51.100.1:32000=DE")}));

    run = fwquery(common + QStringList{QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const QJsonValue& server : QJsonDocument::fromJson(run.out.toUtf8()).array()) {
        const QJsonObject o = server.toObject();
        const QJsonValue country = o[QStringLiteral("country")];
        // The entries are told apart by address because their order depends on the ping. The
        // loopback server has no place in the database, and JSON gives null for it where the text
        // line has an empty column.
        if (o[QStringLiteral("address")].toString() == QStringLiteral("198.51.100.1"))
            EXPECT_EQ(country.toString(), QStringLiteral("DE"));
        else
            EXPECT_TRUE(country.isNull());
    }

    struct Case {
        const char* criteria;
        int lines;
    };
    // Codes are matched in any case, and one of several is enough: "de us" lets the DE server
    // through. Any also accepts the server without a country, hence 2 lines. FR matches nothing,
    // and the run still ends with 0.
    for (const Case& c :
         {Case{"Country=de us", 1}, Case{"Country=FR", 0}, Case{"Country=Any", 2}}) {
        run = fwquery(common +
                      QStringList{QStringLiteral("--criteria"), QString::fromLatin1(c.criteria)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.count(QLatin1Char('\n')), c.lines) << c.criteria;
    }
}
