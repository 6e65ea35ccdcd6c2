/*
 * Runs c_Q3Net against masters and game servers on loopback addresses and checks what it asks,
 * what it takes into its table and which signals it sends. A typical test starts a fleet, hands
 * its records to a master or straight to the net, starts a refresh and waits for QueryingDone. The
 * fixture's vectors and counters collect the signals, and the table is read back as saved rows.
 * Tests of time-outs put a manual clock under the net, while datagrams still travel in real time,
 * so they let events run between steps of the clock.
 */
#include "browser/query/c_Q3Net.h"
#include "core/QuerySock.h"
#include "core/SettingKeys.h"
#include "core/platform/DosPath.h"
#include "core/platform/EventWait.h"
#include "tests/ManualClock.h"
#include "tests/TestSupport.h"
#include "tests/browser/query/WaitFor.h"
#include "tools/testnet/SendWatch.h"
#include "tools/testnet/TestFleet.h"
#include "tools/testnet/TestMaster.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace std::string_literals;

namespace {
// A status reply's first line. The replies built by hand below start with it, and its length is
// where a challenge is inserted.
const std::string kStatusHeader = "\xFF\xFF\xFF\xFFstatusResponse\n";

// Changes the options of the refreshes to come.
void withOptions(c_Q3Net& net, const std::function<void(QueryOptions&)>& change) {
    QueryOptions options = net.Options();
    change(options);
    net.setOptions(options);
}

std::string recordOf(const std::string& address, uint16_t port) {
    return Q3::MakeRecord(address, port);
}

// One c_Q3Net with everything it reports written down, a master and a fleet on a
// loopback address of the test's own.
class Q3NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        makeNet(Clock::Steady());
    }

    // Time-outs and the master's retry then move only with the manual clock.
    void useManualClock() { makeNet(clock); }

    // Builds a new c_Q3Net, so options, masters, timing and servers given to the earlier one are
    // lost. A test that wants the manual clock therefore calls useManualClock before startMaster,
    // setMasterTiming or withOptions.
    void makeNet(Clock& time) {
        net = std::make_unique<c_Q3Net>(nullptr, time);
        // The list file lies in the test's temporary directory, because a refresh saves the table
        // by itself when it ends.
        net->setListFile(DosPath(dir.path()) + "\\slist.txt");
        withOptions(*net, [](QueryOptions& o) { o.protocol = 71; });
        QObject::connect(net.get(), &c_Q3Net::QueryingServer, [this](int16_t n, int16_t of) {
            querying.push_back({n, of});
        });
        QObject::connect(net.get(), &c_Q3Net::QueryingDone,
                         [this](int16_t total) { done.push_back(total); });
        QObject::connect(net.get(), &c_Q3Net::ServerQueried,
                         [this](int16_t s) { queried.push_back(s); });
        QObject::connect(net.get(), &c_Q3Net::NoResponseFromMaster, [this] { ++noResponse; });
        QObject::connect(net.get(), &c_Q3Net::QueryingMaster, [this] { ++askingMaster; });
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so the tests wrap the
    // call in ASSERT_NO_FATAL_FAILURE. Server i listens on port + i: with 31000, server 3 has
    // 31003.
    void startFleet(const std::string& address, uint16_t port, int count) {
        FleetOptions options;
        options.address = address;
        options.firstPort = port;
        options.count = count;
        std::string error;
        ASSERT_TRUE(fleet.start(options, &error)) << error;
    }

    // The records come in fleet order. Added to an empty table they give server i of the fleet the
    // index i in the net, which the tests rely on when they compare indexes.
    std::vector<std::string> fleetRecords() const {
        std::vector<std::string> records;
        for (int i = 0; i < fleet.count(); ++i)
            records.push_back(recordOf(fleet.addressOf(i), fleet.portOf(i)));
        return records;
    }

    void startMaster(MasterOptions options) {
        std::string error;
        ASSERT_TRUE(master.start(options, &error)) << error;
        // The net is pointed at this master alone, through the same text parser that the settings
        // use. Without it the default masters would remain in the options.
        withOptions(*net, [&](QueryOptions& o) {
            o.masters = ParseMasterList(options.address + ":" + std::to_string(options.port));
        });
    }

    void addFleet() {
        for (const std::string& record : fleetRecords())
            ASSERT_TRUE(net->AddServer(record));
    }

    // Nothing empties done when a refresh starts. A test that refreshes again after a finished one
    // must clear it first, or this returns at once with the earlier result.
    bool refreshEnds(int ms = 10000) {
        return waitFor([this] { return !done.empty(); }, ms);
    }

    // The master's reply (sent as it takes the request) has come in and been dealt with.
    void takeMasterReply(size_t requests) {
        // The request count shows only that the master was reached. The short wait after it lets
        // the net read the reply, and under a manual clock no time-out can run out meanwhile.
        ASSERT_TRUE(waitFor([&] { return master.requests().size() >= requests; }, 5000));
        Wait(0.05f);
    }

    QTemporaryDir dir;
    // Declared before net, and so destroyed after it: the net refers to this clock for as long as
    // it lives.
    ManualClock clock;
    std::unique_ptr<c_Q3Net> net;
    TestMaster master;
    TestFleet fleet;
    std::vector<std::pair<int16_t, int16_t>> querying;
    std::vector<int16_t> done;
    std::vector<int16_t> queried;
    int noResponse = 0;
    int askingMaster = 0;
};

TEST_F(Q3NetTest, MasterListThenStatusOfEveryServer) {
    ASSERT_NO_FATAL_FAILURE(startFleet("127.0.3.1", 31000, 5));
    MasterOptions options;
    options.address = "127.0.3.1";
    options.records = fleetRecords();
    options.records.push_back(options.records[2]); // twice in one reply
    startMaster(options);

    // QueryServerList takes the flag by reference and can change it, so it needs a variable and
    // not a plain true.
    bool force = true;
    net->QueryServerList(force);
    ASSERT_TRUE(refreshEnds());
    ASSERT_EQ(master.requests().size(), 1u);
    EXPECT_EQ(master.requests()[0], "\xFF\xFF\xFF\xFFgetservers 71 empty full \r\n");
    // QueryingMaster is sent once for the whole request, and the doubled record adds no sixth
    // server to the table.
    EXPECT_EQ(askingMaster, 1);
    EXPECT_EQ(net->ServerCount(), 5);
    EXPECT_EQ(done, std::vector<int16_t>{5});
    EXPECT_TRUE(querying.empty()); // fewer servers than the window
    std::sort(queried.begin(), queried.end());
    EXPECT_EQ(queried, (std::vector<int16_t>{0, 1, 2, 3, 4}));
    // The test sets no filter: a refresh through the master resets it to "*". Tests that call
    // QueryKnownServers set both filters themselves.
    EXPECT_EQ(net->qfGameType(), "*");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(3))[0], "127.0.3.1");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(3))[1], "31003");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(3))[18], fleetRecords()[3]);
    EXPECT_EQ(Q3::ToSavedRow(net->Server(3))[2], "^2Fleet^7 server 3");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(3))[4], "oa_ctf2");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(3))[5], "CTF");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(3))[6], "baseoa");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(3))[7], "16");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(3))[9], "2");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(3))[10], "0 0 \"Gargoyle\"\n0 0 \"Sarge\"\n");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(5))[0], ""); // beyond the servers
    EXPECT_EQ(Q3::ToSavedRow(net->Server(-1))[0], "");
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("slist.txt"))));
    // Once the refresh is over, each socket of the pool must be free again. One still marked as
    // used would be missing from the next refresh.
    for (int16_t i = 0; i < net->Sock().Count(); ++i)
        EXPECT_EQ(net->Sock().Use(i), "") << "socket " << i << " still in use";
}

TEST_F(Q3NetTest, RecordsHoldingByte92AndDuplicatesAcrossDatagrams) {
    // 127.92.92.92 port 27996 (6D 5C) and port 23644 (5C 5C): every backslash a record can hold.
    FleetOptions fo;
    fo.address = "127.92.92.92";
    fo.firstPort = 23644;
    fo.count = 1;
    std::string error;
    ASSERT_TRUE(fleet.start(fo, &error)) << error;
    TestFleet second;
    fo.firstPort = 27996;
    ASSERT_TRUE(second.start(fo, &error)) << error;

    MasterOptions options;
    options.address = "127.0.3.2";
    const std::string a = recordOf("127.92.92.92", 23644), b = recordOf("127.92.92.92", 27996);
    // Address and port make six bytes: 127 is 7F, each 92 is 5C, and port 23644 is 5C5C, so five
    // of the six are backslashes. A parser that splits the list at backslashes would tear this
    // record apart, so records must be taken by their length.
    ASSERT_EQ(a, "\x7F\\\\\\\\\\"s);
    options.records = {a, b, a, b, a};
    options.maxDatagram = 40; // two records a datagram
    options.endMarkerOnEveryDatagram = true;
    startMaster(options);

    bool force = true;
    net->QueryServerList(force);
    ASSERT_TRUE(refreshEnds());
    // Five records arrive in three datagrams, each with its own end marker. Two servers remain, so
    // neither a repeat in a later datagram nor an early end marker may upset the list.
    EXPECT_EQ(net->ServerCount(), 2);
    EXPECT_EQ(Q3::ToSavedRow(net->Server(0))[1], "23644");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(1))[1], "27996");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(1))[0], "127.92.92.92");
    EXPECT_EQ(queried.size(), 2u);
}

TEST_F(Q3NetTest, TwentyAtATimeOverFiftyServers) {
    ASSERT_NO_FATAL_FAILURE(startFleet("127.0.3.3", 31000, 50));
    // The delay holds answers back long enough for the window to fill. With instant answers a
    // broken limit might go unnoticed.
    for (int i = 0; i < 50; ++i)
        fleet.setDelay(i, 30);
    addFleet();
    withOptions(*net, [](QueryOptions& o) { o.atATime = 20; });
    int maxOutstanding = 0;
    // Requests the fleet has received less servers already reported gives the queries still open.
    // It is taken at each arriving request, when the number is at its highest.
    QObject::connect(&fleet, &TestFleet::requestReceived, [&] {
        maxOutstanding = std::max<int>(maxOutstanding, int(fleet.requests() - queried.size()));
    });
    net->setqfGameType("*");
    net->setqfModName("*");
    net->QueryKnownServers();
    ASSERT_TRUE(refreshEnds());
    ASSERT_FALSE(querying.empty());
    // The first progress report comes when the window is full: 20 of 50 asked.
    EXPECT_EQ(querying.front(), (std::pair<int16_t, int16_t>{20, 50}));
    EXPECT_EQ(done, std::vector<int16_t>{50});
    EXPECT_EQ(queried.size(), 50u);
    EXPECT_LE(maxOutstanding, 20);
    // Exactly one request per server: an answer after 30 ms is early enough that none is sent
    // again.
    EXPECT_EQ(fleet.requests(), 50u);
}

TEST_F(Q3NetTest, StopFreezesTheRefresh) {
    ASSERT_NO_FATAL_FAILURE(startFleet("127.0.3.13", 31000, 50));
    for (int i = 0; i < 50; ++i)
        fleet.setDelay(i, 50);
    addFleet();
    withOptions(*net, [](QueryOptions& o) { o.atATime = 20; });
    // The first QueryingServer comes with 20 queries out, so the stop falls at a known point and
    // the 30 other servers must stay unasked.
    QObject::connect(net.get(), &c_Q3Net::QueryingServer, [this] { net->setqStopAll(true); });
    net->setqfGameType("*");
    net->setqfModName("*");
    net->QueryKnownServers();
    // Half a second is ten times the servers' delay, enough for the 20 open queries to end and for
    // a wrongly continued refresh to show.
    Wait(0.5f);
    // A stopped refresh sends no QueryingDone. That also leaves done empty, so refreshEnds below
    // waits for the second refresh.
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(queried.size(), 20u); // the queries in flight still end
    EXPECT_EQ(fleet.requests(), 20u);
    EXPECT_EQ(net->InFlight(), 0);

    // The next refresh starts anew.
    QObject::disconnect(net.get(), &c_Q3Net::QueryingServer, nullptr, nullptr);
    // The stopping slot is disconnected first, or the new refresh would halt at 20 as well. The 20
    // earlier reports are cleared so that the count of 50 covers this refresh alone.
    queried.clear();
    net->QueryKnownServers();
    ASSERT_TRUE(refreshEnds());
    EXPECT_EQ(done, std::vector<int16_t>{50});
    EXPECT_EQ(queried.size(), 50u);
}

TEST_F(Q3NetTest, FiltersSilentServersAndLimitsBelowOne) {
    ASSERT_NO_FATAL_FAILURE(startFleet("127.0.3.4", 31000, 3));
    // Server 1 plays FFA; server 2 never answers.
    fleet.setReply(1, TestFleet::WithHostName(fleet.reply(0), "ffa"));
    std::string ffa = fleet.reply(1);
    // Game type 4 is shown as CTF and 0 as FFA. The 13 characters replaced are the key with both
    // its backslashes and the digit, so the rest of the reply stays as it was.
    ffa.replace(ffa.find("\\g_gametype\\4"), 13, "\\g_gametype\\0");
    fleet.setReply(1, ffa);
    fleet.setReply(2, "");
    addFleet();
    net->setqfGameType("*");
    net->setqfModName("*");
    // As the settings give them: no number of queries counts as one, a time-out below
    // 1 ms as 1000 ms.
    WriteSetting(Setting::kProtocol, "71");
    WriteSetting(Setting::kQueriesAtATime, "0");
    WriteSetting(Setting::kQueryTimeOut, "-5");
    net->setOptions(QueryOptions::FromSettings());
    EXPECT_EQ(net->Options().atATime, 1);
    EXPECT_EQ(net->Options().timeOutMs, 1000);
    net->QueryKnownServers();
    ASSERT_TRUE(refreshEnds(5000));
    // QueryingDone counts the servers dealt with, the silent one included. ServerQueried comes
    // only for the two that answered, in table order because one is asked at a time.
    EXPECT_EQ(done, std::vector<int16_t>{3});
    EXPECT_EQ(queried, (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(Q3::ToSavedRow(net->Server(1))[5], "FFA");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(2))[2], "");

    // Only the CTF server is asked now.
    done.clear();
    queried.clear();
    const uint64_t before = fleet.requests();
    // The filter is written in lower case and must still match the stored "CTF". Servers it leaves
    // out get no request but are counted in done, so the total remains 3.
    net->setqfGameType("ctf");
    withOptions(*net, [](QueryOptions& o) {
        o.atATime = 20;
        o.timeOutMs = 300;
    });
    net->QueryKnownServers();
    ASSERT_TRUE(refreshEnds(5000));
    EXPECT_EQ(fleet.requests() - before, 1u);
    EXPECT_EQ(queried, std::vector<int16_t>{0});
    EXPECT_EQ(done, std::vector<int16_t>{3});

    // Only the silent server (no game type yet); a time-out that rounds to 0 ms counts
    // as 1000 ms as well.
    done.clear();
    // An empty filter matches an empty game type, which only the silent server still has.
    net->setqfGameType("");
    WriteSetting(Setting::kQueryTimeOut, "0.4");
    net->setOptions(QueryOptions::FromSettings());
    EXPECT_EQ(net->Options().timeOutMs, 1000);
    net->QueryKnownServers();
    ASSERT_TRUE(refreshEnds(5000));
    EXPECT_EQ(done, std::vector<int16_t>{3});
    // This list was not cleared: the 0 is from the refresh before, and the silent server must add
    // nothing to it.
    EXPECT_EQ(queried, std::vector<int16_t>{0});
}

TEST_F(Q3NetTest, MalformedAndOversizedRepliesAreDropped) {
    ASSERT_NO_FATAL_FAILURE(startFleet("127.0.3.5", 31000, 4));
    // Server 0 sends nothing but backslashes and must give no result. Server 2 has a key and a
    // value of 5000 characters each, and the name behind them must still be read.
    fleet.setReply(0, std::string(65000, '\\'));
    fleet.setReply(1, kStatusHeader + "\\sv_hostname\\Alpha\\protocol\\68\n");
    fleet.setReply(2, kStatusHeader + "\\" + std::string(5000, 'k') + "\\" +
                          std::string(5000, 'v') + "\\sv_hostname\\Long\n");
    addFleet();
    net->setqfGameType("*");
    net->setqfModName("*");
    withOptions(*net, [](QueryOptions& o) { o.timeOutMs = 500; });
    net->QueryKnownServers();
    ASSERT_TRUE(refreshEnds());
    // Server 1 is missing although its name was taken: its reply says protocol 68 while the net
    // asks for 71. Server 3 keeps its normal reply and shows that the others do not disturb it.
    EXPECT_EQ(queried, (std::vector<int16_t>{2, 3}));
    EXPECT_EQ(Q3::ToSavedRow(net->Server(1))[2], "Alpha"); // taken before the other protocol showed
    EXPECT_EQ(Q3::ToSavedRow(net->Server(2))[2], "Long");
}

TEST_F(Q3NetTest, KnownServersSpareTheMasterUntilForced) {
    ASSERT_NO_FATAL_FAILURE(startFleet("127.0.3.6", 31000, 300));
    MasterOptions options;
    options.address = "127.0.3.6";
    options.records = fleetRecords();
    startMaster(options);
    addFleet();
    // Without force a table that already holds these 300 servers is refreshed directly. The flag
    // comes back false because the master was not needed.
    bool force = false;
    net->QueryServerList(force);
    ASSERT_TRUE(refreshEnds());
    EXPECT_TRUE(master.requests().empty());
    EXPECT_EQ(done, std::vector<int16_t>{300});
    EXPECT_FALSE(force);

    // After a stop the master is asked again, and the caller learns it.
    done.clear();
    // The stop flag makes the next call go to the master even with force false. The call reports
    // this through force and clears the flag, as otherwise the new refresh would stop at once.
    net->setqStopAll(true);
    net->QueryServerList(force);
    EXPECT_TRUE(force);
    EXPECT_FALSE(net->qStopAll());
    ASSERT_TRUE(refreshEnds(20000));
    EXPECT_EQ(master.requests().size(), 1u);
    // The master lists the same 300 servers that were known, and they must not appear twice.
    EXPECT_EQ(net->ServerCount(), 300);
}

TEST_F(Q3NetTest, TableStopsAt32767Servers) {
    MasterOptions options;
    options.address = "127.0.3.7";
    for (int i = 0; i < 40000; ++i)
        options.records.push_back(Q3::MakeRecord(0x7F030000u + uint32_t(i), 40000));
    startMaster(options);
    bool force = true;
    net->QueryServerList(force);
    net->setqStopAll(true); // nothing listens there: keep the queries in
    ASSERT_TRUE(waitFor([this] { return net->ServerCount() == c_Q3Net::kMaxServers; }, 15000));
    // The list holds 7233 more records than fit. The extra time lets the rest arrive, and the
    // count must neither grow nor wrap, since servers are numbered with int16_t.
    Wait(1.5f);
    EXPECT_EQ(net->ServerCount(), 32767);
    EXPECT_EQ(Q3::ToSavedRow(net->Server(32766))[0], "127.3.127.254");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(32766))[1], "40000");
    EXPECT_TRUE(done.empty());
}

TEST_F(Q3NetTest, MasterSilenceRetriesWithProtocol66AfterThePause) {
    useManualClock();
    ASSERT_NO_FATAL_FAILURE(startFleet("127.0.3.8", 31000, 2));
    MasterOptions options;
    options.address = "127.0.3.8";
    options.records = fleetRecords();
    // The master swallows the first request and answers the second, so one time-out and one retry
    // are enough.
    options.ignoreRequests = 1;
    startMaster(options);
    // 300 ms of silence count as no answer, then 0.2 s pass before the next request. The clock
    // steps below stop 1 ms short of each limit and then reach it.
    net->setMasterTiming(300, 0.2f);
    withOptions(*net, [](QueryOptions& o) { o.protocol = 68; });
    bool force = true;
    net->QueryServerList(force);
    takeMasterReply(1);
    clock.AdvanceMs(299);
    EXPECT_EQ(noResponse, 0);
    clock.AdvanceMs(1);
    EXPECT_EQ(noResponse, 1);
    clock.AdvanceMs(199);
    // Sending and receiving take real time even with the clock standing still, so a request sent
    // too early gets the chance to arrive before the count is checked.
    Wait(0.05f);
    EXPECT_EQ(master.requests().size(), 1u) << "asked again before the pause was over";
    clock.AdvanceMs(1);
    takeMasterReply(2);
    ASSERT_TRUE(refreshEnds());
    EXPECT_EQ(noResponse, 1);
    EXPECT_EQ(askingMaster, 2);
    ASSERT_EQ(master.requests().size(), 2u);
    EXPECT_EQ(master.requests()[0], "\xFF\xFF\xFF\xFFgetservers 68 empty full \r\n");
    // After silence a request for protocol 68 is repeated with 66. A net set to 71 keeps its own
    // number, as the hostile reply cases show.
    EXPECT_EQ(master.requests()[1], "\xFF\xFF\xFF\xFFgetservers 66 empty full \r\n");
    EXPECT_EQ(done, std::vector<int16_t>{2});
}

TEST_F(Q3NetTest, OnlyTheMastersAddressAnswersForIt) {
    MasterOptions options;
    options.address = "127.0.3.9";
    options.records = {recordOf("127.0.3.9", 31000)};
    // The reply is well formed but comes from a different port than the one asked. It must count
    // as silence, so the time-out is expected and the table stays empty.
    options.answerFromOtherPort = true;
    startMaster(options);
    net->setMasterTiming(500, 0.1f);
    bool force = true;
    net->QueryServerList(force);
    ASSERT_TRUE(waitFor([this] { return noResponse > 0; }, 5000));
    EXPECT_EQ(net->ServerCount(), 0);
}

TEST(QueryOptions, MasterAddressesFromTheSettings) {
    const auto texts = [] {
        std::vector<std::string> result;
        for (const MasterServer& entry : QueryOptions::FromSettings().masters.masters)
            result.push_back(entry.Text());
        return result;
    };
    const std::vector<std::string> quake3 = {"master.quake3arena.com:27950",
                                             "directory.ioquake3.org:27950",
                                             "master.maverickservers.com:27950"};
    EXPECT_EQ(texts(), quake3);
    WriteSetting(Setting::kMaster, "127.0.3.10:27999");
    EXPECT_EQ(texts(), std::vector<std::string>{"127.0.3.10:27999"});
    // Entries are split at semicolons and trimmed. One without a port gets 27950, and 99999 is
    // beyond the range of a port, so that entry is dropped while its neighbor stays.
    WriteSetting(Setting::kMaster, " community.example ;host:99999");
    EXPECT_EQ(texts(), std::vector<std::string>{"community.example:27950"});
    WriteSetting(Setting::kMaster, "host:99999");
    EXPECT_EQ(texts(), quake3); // nothing usable: the default
    WriteSetting(Setting::kMaster, "[::1]:27999");
    EXPECT_EQ(texts(), std::vector<std::string>{"[::1]:27999"});
    // Empties the setting so that the last address is not left behind for the tests that follow.
    WriteSetting(Setting::kMaster, "");
}

// Several masters are asked at once with the game's protocol and their lists merged; one
// that stays silent or cannot be found holds nobody back, and a bad entry is told once.
TEST_F(Q3NetTest, SeveralMastersMergedWhateverEachDoes) {
    ASSERT_NO_FATAL_FAILURE(startFleet("127.0.33.1", 31000, 6));
    const std::vector<std::string> records = fleetRecords();
    TestMaster first, second, silent;
    MasterOptions options;
    options.address = "127.0.33.2";
    // The first master lists servers 0 to 3 and the second 2 to 5, so eight records must merge
    // into six servers.
    options.records.assign(records.begin(), records.begin() + 4);
    std::string error;
    ASSERT_TRUE(first.start(options, &error)) << error;
    options.address = "127.0.33.3";
    options.records.assign(records.begin() + 2, records.end()); // 2 and 3 are on both lists
    options.delayMs = 300;                                      // after the first's servers
    ASSERT_TRUE(second.start(options, &error)) << error;
    options.address = "127.0.33.4";
    options.ignoreRequests = 1000;
    ASSERT_TRUE(silent.start(options, &error)) << error;
    std::vector<std::string> rejected, failed;
    QObject::connect(net.get(), &c_Q3Net::MasterEntryRejected,
                     [&](const std::string& entry) { rejected.push_back(entry); });
    QObject::connect(
        net.get(), &c_Q3Net::MasterFailed,
        [&](const std::string& which, const std::string&) { failed.push_back(which); });
    // The second master's delay of 300 ms lies well inside these 1500 ms, so it is late but not
    // silent.
    net->setMasterTiming(1500, 0.2f);
    withOptions(*net, [](QueryOptions& o) {
        // The last entry is the first one again with its port written out. Both mean the same
        // master, which must therefore see a single request.
        o.masters = ParseMasterList("127.0.33.2;127.0.33.4;nowhere.invalid:27950;127.0.33.3:27950;"
                                    "127.0.33.5:0;127.0.33.2:27950");
    });

    bool force = true;
    net->QueryServerList(force);
    ASSERT_TRUE(refreshEnds());
    const std::string request = "\xFF\xFF\xFF\xFFgetservers 71 empty full \r\n";
    for (const TestMaster* each : {&first, &second, &silent})
        EXPECT_EQ(each->requests(), std::vector<std::string>{request});
    EXPECT_EQ(askingMaster, 1);
    // One master that answers is enough: the silent one and the name that cannot be found are told
    // through MasterFailed, not through NoResponseFromMaster.
    EXPECT_EQ(noResponse, 0);
    EXPECT_EQ(net->ServerCount(), 6);
    EXPECT_EQ(done, std::vector<int16_t>{6});
    std::sort(queried.begin(), queried.end());
    EXPECT_EQ(queried, (std::vector<int16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(fleet.requests(), 6u); // each server once
    EXPECT_EQ(rejected, std::vector<std::string>{"127.0.33.5:0"});
    // The two failures can be noticed in either order, so they are sorted before the comparison.
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<std::string>{"127.0.33.4:27950", "nowhere.invalid:27950"}));

    // Asked again: the bad entry is not told twice.
    done.clear();
    force = true;
    net->QueryServerList(force);
    ASSERT_TRUE(refreshEnds());
    EXPECT_EQ(rejected.size(), 1u);
    EXPECT_EQ(net->ServerCount(), 6);
}

// No master answers: the refresh tells so once and asks them all again.
TEST_F(Q3NetTest, AllMastersSilentAskAgainTogether) {
    TestMaster one, two;
    MasterOptions options;
    options.address = "127.0.33.11";
    options.ignoreRequests = 1000;
    std::string error;
    ASSERT_TRUE(one.start(options, &error)) << error;
    options.address = "127.0.33.12";
    ASSERT_TRUE(two.start(options, &error)) << error;
    net->setMasterTiming(200, 0.1f);
    withOptions(*net,
                [](QueryOptions& o) { o.masters = ParseMasterList("127.0.33.11;127.0.33.12"); });
    bool force = true;
    net->QueryServerList(force);
    // A second request can only come after the time-out of 200 ms and the pause of 0.1 s, so it
    // proves that the round was repeated.
    ASSERT_TRUE(waitFor([&] { return two.requests().size() >= 2; }, 5000));
    EXPECT_GE(noResponse, 1);
    // Both masters are asked in each round, but this check can fall between the arrival of the two
    // requests. A difference of one is therefore allowed.
    EXPECT_LE(std::abs(int(one.requests().size()) - int(two.requests().size())), 1);
    EXPECT_TRUE(done.empty());
    // The masters would go on being asked in rounds, so the refresh is stopped before they are
    // destroyed.
    net->setqStopAll(true);
}

TEST_F(Q3NetTest, SavedTableComesBackWithoutPlayerLines) {
    ScriptedDialogs dialogs;
    net->SaveServerList(); // no servers: no file
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("slist.txt"))));

    ASSERT_NO_FATAL_FAILURE(startFleet("127.0.3.12", 31000, 3));
    addFleet();
    net->setqfGameType("*");
    net->setqfModName("*");
    net->QueryKnownServers();
    ASSERT_TRUE(refreshEnds());
    // The file exists without a call to SaveServerList since the servers were added: the end of
    // the refresh wrote it.
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("slist.txt"))));

    c_Q3Net again;
    again.setListFile(net->ListFile());
    again.LoadServerList();
    ASSERT_EQ(again.ServerCount(), 3);
    // Index 10 holds the player lines. They are not kept in the file, and a fixed hint stands in
    // their place after a load; the other 19 texts must be equal.
    for (int16_t s = 0; s < 3; ++s)
        for (int p = 0; p < 20; ++p)
            EXPECT_EQ(Q3::ToSavedRow(again.Server(s))[size_t(p)],
                      p == 10 ? "Refresh List to See\n" : Q3::ToSavedRow(net->Server(s))[size_t(p)])
                << s << "/" << p;
    EXPECT_TRUE(dialogs.messages.empty());

    // A table stored with no columns is thrown away with its file.
    writeBytes(dir.filePath(QStringLiteral("slist.txt")), "19|\\\"-1|\\\"");
    c_Q3Net third;
    third.setListFile(net->ListFile());
    third.LoadServerList();
    EXPECT_EQ(third.ServerCount(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("slist.txt"))));
}

TEST_F(Q3NetTest, ServersWhoseTextsHoldTheSeparatorComeBackExactly) {
    ScriptedDialogs dialogs;
    // Loads the file into another c_Q3Net and compares it text by text with the one that saved it.
    // The ASSERT on the count keeps the loops from comparing rows that do not belong together.
    auto expectSameTable = [this](const c_Q3Net& saved) {
        c_Q3Net again;
        again.setListFile(net->ListFile());
        again.LoadServerList();
        ASSERT_EQ(again.ServerCount(), saved.ServerCount());
        for (int16_t s = 0; s < saved.ServerCount(); ++s)
            for (int p = 0; p < Q3::kPropertyCount; ++p)
                EXPECT_EQ(Q3::ToSavedRow(again.Server(s))[size_t(p)],
                          p == Q3::pPlayers ? "Refresh List to See\n"
                                            : Q3::ToSavedRow(saved.Server(s))[size_t(p)])
                    << s << "/" << p;
    };

    // A refresh, then a listed server at 124.92.34.1, whose address record spells the
    // separator (it is only listed, never asked).
    ASSERT_NO_FATAL_FAILURE(startFleet("127.0.3.14", 31000, 3));
    addFleet();
    net->setqfGameType("*");
    net->setqfModName("*");
    net->QueryKnownServers();
    ASSERT_TRUE(refreshEnds());
    // The bytes 124, 92 and 34 are the characters of the separator, so a save that only joined the
    // texts would break this record in two on loading.
    ASSERT_TRUE(net->AddServer(recordOf("124.92.34.1", 27960)));
    net->SaveServerList();
    expectSameTable(*net);

    // A name no status reply can carry (it holds a backslash), stored by an earlier run.
    TextArray2 table;
    // Two servers take three columns, as the table carries a last column that is no server.
    table.rows.assign(Q3::kPropertyCount, std::vector<std::string>(3));
    for (int p = 0; p < Q3::kPropertyCount; ++p)
        for (int s = 0; s < 2; ++s)
            table.rows[size_t(p)][size_t(s)] = "p" + std::to_string(p) + "s" + std::to_string(s);
    table.rows[Q3::pName][1] = "a|\\\"b";
    table.rows[Q3::pRecord][0] = recordOf("124.92.34.1", 27960);
    c_FileIO io;
    ASSERT_NE(io.OpenFile(net->ListFile(), 1), 0);
    ASSERT_EQ(io.WriteArray2(table, 10), 1);
    io.CloseFile();
    c_Q3Net first;
    first.setListFile(net->ListFile());
    first.LoadServerList();
    ASSERT_EQ(first.ServerCount(), 2);
    EXPECT_EQ(Q3::ToSavedRow(first.Server(1))[Q3::pName], "a|\\\"b");
    // The odd name is saved once more from the loaded table, so the way from c_Q3Net to the file
    // is tested too and not only the file written by c_FileIO above.
    first.SaveServerList();
    expectSameTable(first);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Q3NetTest, ADamagedTableLoadsAsNoServersWithOneMessage) {
    const std::string S = c_FileIO::Separator;
    std::string wrongShape = "2" + S + "0" + S;
    for (int i = 0; i < 2; ++i)
        wrongShape += "x" + S;
    const std::string cases[] = {"-1" + S + "33333333" + S, wrongShape, "garbage", ""};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        ScriptedDialogs dialogs;
        writeBytes(dir.filePath(QStringLiteral("slist.txt")), bytes);
        c_Q3Net loaded;
        loaded.setListFile(net->ListFile());
        loaded.LoadServerList();
        // Nothing of a damaged file may stay in the table, and asking for server 0 must then give
        // empty texts. One message appears per load, however much of the file is wrong.
        EXPECT_EQ(loaded.ServerCount(), 0);
        EXPECT_EQ(Q3::ToSavedRow(loaded.Server(0))[Q3::pAddress], "");
        EXPECT_EQ(dialogs.messages.size(), 1u);
    }
}
} // namespace

namespace {
const std::string kListHeader = "\xFF\xFF\xFF\xFFgetserversResponse";
// The length is given because the marker ends in three zero bytes: one backslash, three letters
// and three zeros make 7. Built from the literal alone, the string would stop after the letters.
const std::string kEot("\\EOT\0\0\0", 7);

// Puts a backslash before each record, as in a master's list, but adds no end marker. Cases that
// want one append kEot.
std::string listOf(const std::vector<std::string>& records) {
    std::string reply = kListHeader;
    for (const std::string& r : records)
        reply += "\\" + r;
    return reply;
}

std::string randomBytes(size_t n) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated. At least one
    // byte must be asked for, as the first is overwritten.
    std::mt19937 random(9);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = char(random() & 0xFF);
    bytes[0] = 'x'; // never the list header by chance
    return bytes;
}

// Master replies that add no server: each refresh ends, with "Done" or with the master's
// time-out, and nothing goes anywhere but loopback.
struct MasterReplyCase {
    const char* name;
    std::vector<std::string> datagrams; // empty: the master stays silent
    bool done;                          // else NoResponseFromMaster
    // The number of servers expected both in the table and in QueryingDone. It is 0 where the
    // reply is no list at all.
    int16_t servers;
    int host; // the master's own loopback address, 127.0.3.host
};

class MasterReplies : public Q3NetTest, public ::testing::WithParamInterface<MasterReplyCase> {};

// The port of the addresses that must never be contacted. A single datagram sent to it, wherever
// it went, fails the test.
const uint16_t kHostilePort = 31999;

TEST_P(MasterReplies, RefreshEnds) {
    const MasterReplyCase& c = GetParam();
    SendWatch watch;
    MasterOptions options;
    options.address = "127.0.3." + std::to_string(c.host);
    options.rawReply = c.datagrams;
    // An empty list of datagrams stands for silence, so the master is then told to ignore more
    // requests than the test will send.
    options.ignoreRequests = c.datagrams.empty() ? 1000 : 0;
    // This replaces the net, so it comes before startMaster and setMasterTiming, which change the
    // current one.
    useManualClock();
    startMaster(options);
    const float timeOutMs = 400;
    net->setMasterTiming(timeOutMs, 0.2f);
    withOptions(*net, [](QueryOptions& o) { o.timeOutMs = 300; });
    bool force = true;
    net->QueryServerList(force);
    takeMasterReply(1);
    if (c.done) {
        // A second of gathering, then the servers' time-out.
        ASSERT_TRUE(waitFor([this] { return !done.empty() || net->ServerCount() > 0; }, 4000))
            << c.name;
        // In the case of the duplicates one server was added and nothing answers at its address.
        // Moving the clock by its 300 ms ends that query and with it the refresh.
        clock.AdvanceMs(300);
        ASSERT_TRUE(refreshEnds(2000)) << c.name;
        EXPECT_EQ(done, std::vector<int16_t>{c.servers});
        EXPECT_EQ(noResponse, 0);
        EXPECT_EQ(net->ServerCount(), c.servers);
    } else {
        // A reply that is not a list must not hold off the time-out. After exactly 400 ms it
        // counts the same as silence.
        clock.AdvanceMs(timeOutMs);
        EXPECT_EQ(noResponse, 1) << c.name;
        EXPECT_TRUE(done.empty());
        EXPECT_EQ(net->ServerCount(), 0);
        // The retry of a game newer than the old protocol asks for its own protocol.
        clock.AdvanceMs(200);
        takeMasterReply(2);
        EXPECT_EQ(master.requests()[1], "\xFF\xFF\xFF\xFFgetservers 71 empty full \r\n");
    }
    EXPECT_EQ(watch.held(), 0u);
    // The wildcard, broadcast and multicast addresses are in the list of the last case. They must
    // be dropped when the list is read and get no status request.
    for (const char* skipped : {"0.0.0.0", "255.255.255.255", "224.0.0.1", "239.255.255.250"})
        EXPECT_EQ(watch.sentTo(skipped), 0u) << skipped;
    EXPECT_EQ(watch.sentToPort(kHostilePort), 0u);
    EXPECT_EQ(watch.sentToPort(0), 0u);
}

// It has a port of its own because this server may be asked. On kHostilePort its one permitted
// request would fail the check. The 52 copies in the reply must give one server.
const std::string kDuplicate = Q3::MakeRecord("127.0.3.21", kHostilePort - 1);

INSTANTIATE_TEST_SUITE_P(
    Hostile, MasterReplies,
    ::testing::Values(MasterReplyCase{"silent", {}, false, 0, 30},
                      MasterReplyCase{"empty list", {kListHeader}, true, 0, 31},
                      MasterReplyCase{"only the end marker", {kListHeader + kEot}, true, 0, 32},
                      MasterReplyCase{"end marker without header", {kEot}, false, 0, 33},
                      MasterReplyCase{"only duplicates",
                                      {listOf(std::vector<std::string>(50, kDuplicate)) + kEot,
                                       listOf({kDuplicate, kDuplicate}) + kEot},
                                      true,
                                      1,
                                      36},
                      MasterReplyCase{"random bytes", {randomBytes(1400)}, false, 0, 34},
                      MasterReplyCase{
                          "print", {"\xFF\xFF\xFF\xFFprint\nbad request\n"}, false, 0, 35},
                      MasterReplyCase{"no game servers",
                                      {listOf({Q3::MakeRecord("0.0.0.0", kHostilePort),
                                               Q3::MakeRecord("255.255.255.255", kHostilePort),
                                               Q3::MakeRecord("224.0.0.1", kHostilePort),
                                               Q3::MakeRecord("239.255.255.250", kHostilePort),
                                               Q3::MakeRecord("127.0.3.21", 0)}) +
                                       kEot},
                                      true,
                                      0,
                                      37}),
    [](const ::testing::TestParamInfo<MasterReplyCase>& tc) {
        // Test names may hold only letters, digits and underscores, so "empty list" becomes
        // "empty_list".
        std::string name = tc.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// The number the next descriptor gets: a file limit of it leaves no descriptor to open.
rlim_t lowestFreeDescriptor() {
    // dup returns the lowest free number, and closing it frees that number again. The limit is one
    // above the highest descriptor allowed, so with a limit of 7 the numbers 0 to 6 remain, all of
    // them taken.
    const int fd = dup(0);
    close(fd);
    return rlim_t(fd);
}

TEST_F(Q3NetTest, ServersWithoutASocketAreCountedAndTheRefreshEnds) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' runtime needs file descriptors of its own, and reports "
                    "false faults once the file limit is used up";
#endif
    ASSERT_NO_FATAL_FAILURE(startFleet("127.0.3.22", 31000, 6));
    addFleet();
    net->setListFile({}); // the table's file could not be written either
    std::vector<std::string> reasons;
    QObject::connect(net.get(), &c_Q3Net::ServerNotQueried,
                     [&](int16_t, const std::string& why) { reasons.push_back(why); });
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    // Only the soft limit is lowered. The hard one stays, so the process can raise the limit again
    // without special rights. The fleet already has its sockets and is not affected.
    none.rlim_cur = lowestFreeDescriptor();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    net->setqfGameType("*");
    net->setqfModName("*");
    net->QueryKnownServers();
    // The result is kept and checked only after the limit is restored. An ASSERT here would leave
    // the test with no descriptors for those that follow.
    const bool ended = refreshEnds(5000);
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(ended);
    // A server that could not be asked still counts as dealt with. If it did not, the refresh
    // would wait for six queries that were never sent.
    EXPECT_EQ(done, std::vector<int16_t>{6});
    EXPECT_TRUE(queried.empty());
    ASSERT_EQ(reasons.size(), 6u);
    EXPECT_NE(reasons[0].find("resources"), std::string::npos) << reasons[0];
    EXPECT_EQ(fleet.requests(), 0u);
}
} // namespace

namespace {
TEST_F(Q3NetTest, OnlyTheReplyWithTheChallengeCounts) {
    ASSERT_NO_FATAL_FAILURE(startFleet("127.0.3.23", 31000, 4));
    // Server 1 sends its reply without the challenge and server 2 with a wrong one. Both must end
    // as if they had stayed silent.
    fleet.setChallenge(1, TestFleet::Challenge::Omit);
    fleet.setChallenge(2, TestFleet::Challenge::Wrong);
    // A forger who knows the server's address answers first; the real reply comes later.
    std::string forged = TestFleet::WithHostName(fleet.reply(3), "Forged");
    // The pair goes right behind the header line, where a real reply carries its challenge, but
    // with a guessed value. The forgery for server 0 has no challenge added at all.
    forged.insert(forged.find('\n') + 1, "\\challenge\\guess");
    fleet.setForgedFirst(3, forged);
    fleet.setForgedFirst(0, TestFleet::WithHostName(fleet.reply(0), "Forged"));
    fleet.setDelay(3, 80);
    addFleet();
    net->setqfGameType("*");
    net->setqfModName("*");
    withOptions(*net, [](QueryOptions& o) { o.timeOutMs = 400; });
    net->QueryKnownServers();
    ASSERT_TRUE(refreshEnds());
    EXPECT_EQ(done, std::vector<int16_t>{4});
    std::sort(queried.begin(), queried.end());
    // A dropped forgery must leave the query open, or the real replies of servers 0 and 3 would
    // find nobody waiting for them.
    EXPECT_EQ(queried, (std::vector<int16_t>{0, 3}));
    EXPECT_EQ(Q3::ToSavedRow(net->Server(0))[Q3::pName], "^2Fleet^7 server 0");
    EXPECT_EQ(Q3::ToSavedRow(net->Server(3))[Q3::pName], "^2Fleet^7 server 3");
    EXPECT_GE(std::stoi(Q3::ToSavedRow(net->Server(3))[Q3::pPing]), 80); // from the real reply
    for (int16_t s : {1, 2})
        EXPECT_EQ(Q3::ToSavedRow(net->Server(s))[Q3::pName], "")
            << s; // dropped whole, as from a stranger
    // The challenge belongs to the query alone and must not end up in a text that is shown or
    // saved.
    for (int p = 0; p < Q3::kPropertyCount; ++p)
        EXPECT_EQ(Q3::ToSavedRow(net->Server(0))[size_t(p)].find("challenge"), std::string::npos)
            << p;
}
} // namespace

namespace {
// A game server played by the test: it records the requests and answers when told to.
struct ScriptedServer {
    QUdpSocket sock;
    std::vector<QNetworkDatagram> got;
    explicit ScriptedServer(const char* address) {
        // Port 0 lets the system choose a free port, so record() reads the port from the bound
        // socket.
        EXPECT_TRUE(sock.bind(QHostAddress(QLatin1String(address)), 0));
        QObject::connect(&sock, &QUdpSocket::readyRead, [this] {
            while (sock.hasPendingDatagrams())
                got.push_back(sock.receiveDatagram());
        });
    }
    std::string record() const {
        return Q3::MakeRecord(sock.localAddress().toString().toStdString(), sock.localPort());
    }
    // The capture's reply to the last request, with its challenge, as the engine sends it.
    void answer() {
        // The challenge starts after 14 bytes: four of 0xFF, nine of "getstatus" and a blank.
        // Trimming removes the line end behind it. At least one request must have come in before
        // answer() is called.
        const QByteArray request = got.back().data();
        const std::string challenge = request.mid(14).trimmed().toStdString();
        std::string reply = TestFleet::BuiltInCapture();
        reply.insert(kStatusHeader.size(), "\\challenge\\" + challenge);
        sock.writeDatagram(reply.data(), qint64(reply.size()), got.back().senderAddress(),
                           quint16(got.back().senderPort()));
    }
};
} // namespace

// A lost request or reply costs no server: one more request, with the same challenge,
// goes out at half the time-out and the ping runs from it; a server that answers neither
// ends its query when it was due from the first request.
TEST(Q3NetRetry, SilentServerIsAskedOnceMoreAtHalfTheTimeOut) {
    ScriptedServer late("127.0.3.24"), silent("127.0.3.25");
    ManualClock clock;
    c_Q3Net net(nullptr, clock);
    net.setListFile({});
    withOptions(net, [](QueryOptions& o) { o.protocol = 71; });
    std::vector<int16_t> queried, done;
    QObject::connect(&net, &c_Q3Net::ServerQueried, [&](int16_t s) { queried.push_back(s); });
    QObject::connect(&net, &c_Q3Net::QueryingDone, [&](int16_t n) { done.push_back(n); });
    ASSERT_TRUE(net.AddServer(late.record()));
    ASSERT_TRUE(net.AddServer(silent.record()));
    net.setqfGameType("*");
    net.setqfModName("*");
    withOptions(net, [](QueryOptions& o) {
        o.timeOutMs = 400;
        o.atATime = 20;
    });
    net.QueryKnownServers();
    // Waits until both servers have exactly n requests. It fails when one gets more, so it also
    // shows that nothing was sent too early.
    const auto requests = [&](size_t n) {
        return waitFor([&] { return late.got.size() == n && silent.got.size() == n; }, 3000);
    };
    ASSERT_TRUE(requests(1));
    // Half of the 400 ms is 200. At 199.9 each server must still have its single request, and the
    // next 0.1 ms sends the second.
    clock.AdvanceMs(199.9);
    Wait(0.05f);
    ASSERT_TRUE(requests(1));
    clock.AdvanceMs(0.1);
    ASSERT_TRUE(requests(2));
    // Equal bytes mean an equal challenge, so a late answer to the first request would still be
    // accepted.
    EXPECT_EQ(late.got[1].data(), late.got[0].data());
    EXPECT_EQ(silent.got[1].data(), silent.got[0].data());

    clock.AdvanceMs(30);
    late.answer();
    ASSERT_TRUE(waitFor([&] { return !queried.empty(); }, 3000));
    EXPECT_EQ(queried, std::vector<int16_t>{0});
    // The answer comes 230 ms after the first request but 30 ms after the second, and the ping is
    // the shorter time.
    EXPECT_EQ(Q3::ToSavedRow(net.Server(0))[Q3::pPing], "30");
    // The clock now stands at 200 + 30 + 169.9 = 399.9 ms, just short of the silent server's end.
    // The second request must not have given it another 400 ms.
    clock.AdvanceMs(169.9);
    EXPECT_TRUE(done.empty());
    clock.AdvanceMs(0.1);
    EXPECT_EQ(done, std::vector<int16_t>{2});
    EXPECT_EQ(queried, std::vector<int16_t>{0});
    // The second request is also the last: the time-out ends the query without a third.
    EXPECT_EQ(silent.got.size(), 2u);
}
