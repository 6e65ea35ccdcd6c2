// A refresh over real OpenArena dedicated servers on loopback. Skipped when they are
// not installed (scripts/setup --peers installs them).
#include "browser/query/c_Q3Net.h"
#include "core/platform/DosPath.h"
#include "core/platform/EventWait.h"
#include "tests/browser/interop/OpenArenaServer.h"
#include "tools/testnet/TestMaster.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {
const char* const kAddress = "127.0.6.1";

const std::vector<std::pair<std::string, std::string>> kLocation = {{"Location", "Loopback"}};
// The order is part of the test: a peer's index here is also its record number in net and its row
// in the expected table. Index 1 must stay the server with bots, since the test polls that record
// until its players are in.
const OpenArenaServerOptions kPeers[] = {
    {.hostname = "^1Interop^7 FFA",
     .gameType = 0,
     .map = "oa_dm1",
     .maxClients = 8,
     .port = 27961,
     .serverInfo = kLocation},
    {.hostname = "^2Interop^7 CTF",
     .gameType = 4,
     .map = "oa_ctf2",
     .maxClients = 12,
     .bots = 2,
     .port = 27962,
     .serverInfo = kLocation},
    {.hostname = "^3Interop^7 Duel",
     .gameType = 1,
     .map = "oa_dm1",
     .maxClients = 4,
     .privateClients = 2,
     .port = 27963,
     .serverInfo = kLocation},
};

class OpenArenaInterop : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = OpenArenaServer::Missing(); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(home.isValid());
        for (const OpenArenaServerOptions& peer : kPeers) {
            std::string error;
            // Success means only that the process runs; the map may still be loading, so the test
            // body has to poll for answers.
            ASSERT_TRUE(servers.emplace_back().Start(
                peer, kAddress, home.filePath(QString::number(peer.port)), &error))
                << error;
        }
        net.setListFile(DosPath(home.path()) + "\\slist.txt");
        QueryOptions options;
        options.protocol = 71;
        // The ping check in the test relies on this value: an answered server must show less than
        // 700.
        options.timeOutMs = 700;
        net.setOptions(options);
        QObject::connect(&net, &c_Q3Net::ServerQueried,
                         [this](int16_t s) { answered.push_back(s); });
        QObject::connect(&net, &c_Q3Net::QueryingDone, [this](int16_t) { ++finished; });
    }

    // One refresh of the known servers; true when it finished.
    bool refreshKnown() {
        answered.clear();
        // The count is taken before the query goes out, so a round that ends early still counts as
        // finished. After 5 seconds without an end the result is false and the caller's assertion
        // stops the test.
        const int before = finished;
        net.setqfGameType("*");
        net.setqfModName("*");
        net.QueryKnownServers();
        const QDeadlineTimer deadline(5000);
        while (finished == before && !deadline.hasExpired())
            Wait(0.02f);
        return finished > before;
    }

    // Declared before the servers and so destroyed after them, as members go in reverse order:
    // each server has stopped before the folder it writes to is deleted.
    QTemporaryDir home;
    // A list builds each server in place and never moves it, so the type needs to be neither
    // copyable nor movable.
    std::list<OpenArenaServer> servers;
    c_Q3Net net;
    std::vector<int16_t> answered;
    int finished = 0;
};

TEST_F(OpenArenaInterop, RefreshFillsTheRecords) {
    for (const OpenArenaServerOptions& peer : kPeers)
        ASSERT_TRUE(net.AddServer(Q3::MakeRecord(kAddress, peer.port)));
    // The servers start in a second or two; their bots join some seconds later. One
    // refresh every two seconds stays far below their limit of queries per address.
    const QDeadlineTimer ready(60000);
    bool allIn = false;
    while (!allIn && !ready.hasExpired()) {
        ASSERT_TRUE(refreshKnown());
        // Three answers alone are not enough: the CTF server answers before its bots have joined,
        // and its player count would then be below 2.
        allIn = answered.size() == 3 && Q3::ToSavedRow(net.Server(1))[Q3::pPlayerCount] == "2";
        if (!allIn)
            Wait(2);
    }
    ASSERT_TRUE(allIn) << "servers answered: " << answered.size() << ", players on the CTF server: "
                       << Q3::ToSavedRow(net.Server(1))[Q3::pPlayerCount];

    struct Expected {
        const char* type;
        const char* publicSlots;
        const char* privateSlots;
        const char* players;
    };
    // Public slots are maxClients less privateClients: the duel server shows 4 - 2 = 2, the others
    // 8 - 0 = 8 and 12 - 0 = 12. The two CTF players are its bots.
    const Expected expected[] = {
        {"FFA", "8", "0", "0"}, {"CTF", "12", "0", "2"}, {"1v1", "2", "2", "0"}};
    for (int16_t s = 0; s < 3; ++s) {
        const OpenArenaServerOptions& peer = kPeers[s];
        SCOPED_TRACE(peer.hostname);
        EXPECT_EQ(Q3::ToSavedRow(net.Server(s))[Q3::pName], peer.hostname);
        EXPECT_EQ(Q3::ToSavedRow(net.Server(s))[Q3::pAddress], kAddress);
        EXPECT_EQ(Q3::ToSavedRow(net.Server(s))[Q3::pPort], std::to_string(peer.port));
        EXPECT_EQ(Q3::ToSavedRow(net.Server(s))[Q3::pMap], peer.map);
        EXPECT_EQ(Q3::ToSavedRow(net.Server(s))[Q3::pGameType], expected[s].type);
        EXPECT_EQ(Q3::ToSavedRow(net.Server(s))[Q3::pMod], "baseoa");
        EXPECT_EQ(Q3::ToSavedRow(net.Server(s))[Q3::pPublicSlots], expected[s].publicSlots);
        EXPECT_EQ(Q3::ToSavedRow(net.Server(s))[Q3::pPrivateSlots], expected[s].privateSlots);
        EXPECT_EQ(Q3::ToSavedRow(net.Server(s))[Q3::pPlayerCount], expected[s].players);
        EXPECT_EQ(Q3::ToSavedRow(net.Server(s))[Q3::pLocation], "Loopback");
        EXPECT_LT(std::stoi(Q3::ToSavedRow(net.Server(s))[Q3::pPing]), 700);
    }
    // Bot lines: score, ping and the quoted name.
    const std::string players = Q3::ToSavedRow(net.Server(1))[Q3::pPlayers];
    // Two bots, each name between two quotes, make 2 * 2 = 4.
    EXPECT_EQ(std::count(players.begin(), players.end(), '"'), 4) << players;

    // The same servers through a master of the test network.
    TestMaster master;
    MasterOptions options;
    options.address = kAddress;
    options.port = 27950;
    for (const OpenArenaServerOptions& peer : kPeers)
        options.records.push_back(Q3::MakeRecord(kAddress, peer.port));
    std::string error;
    ASSERT_TRUE(master.start(options, &error)) << error;
    // Starting from the current options keeps protocol 71 and the 700 ms time-out; only the
    // masters change.
    QueryOptions query = net.Options();
    query.masters = ParseMasterList(std::string(kAddress) + ":27950");
    net.setOptions(query);
    answered.clear();
    const int before = finished;
    // Keeps this round apart from the last refresh, as the servers' limit of queries per address
    // holds here too.
    Wait(1.5f);
    bool force = true;
    net.QueryServerList(force);
    const QDeadlineTimer deadline(10000);
    while (finished == before && !deadline.hasExpired())
        Wait(0.02f);
    EXPECT_EQ(finished, before + 1);
    // Still 3 and not 6: the master lists the same addresses that were added by hand above, and
    // they must not appear twice.
    EXPECT_EQ(net.ServerCount(), 3);
    EXPECT_EQ(answered.size(), 3u);
    EXPECT_EQ(Q3::ToSavedRow(net.Server(2))[Q3::pName], kPeers[2].hostname);
}
} // namespace
