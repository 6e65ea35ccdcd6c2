// The browser's refresh over real OpenArena dedicated servers on loopback, listed by a
// master of the test network. Skipped when the servers are not installed
// (scripts/setup --peers installs them).
#include "core/SettingKeys.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/interop/OpenArenaServer.h"

#include <list>

using namespace browsertest;

namespace {
const char* const kAddress = "127.0.6.11";

struct Peer {
    OpenArenaServerOptions server;
    const char* plainName;
};

const Peer kPeers[] = {
    {{.hostname = "^1Browser^7 FFA",
      .gameType = 0,
      .map = "oa_dm1",
      .maxClients = 8,
      .port = 27971},
     "Browser FFA"},
    {{.hostname = "^2Browser^7 CTF",
      .gameType = 4,
      .map = "oa_ctf2",
      .maxClients = 12,
      .bots = 2,
      .port = 27972},
     "Browser CTF"},
};

class BrowserInterop : public BrowserTest {
protected:
    void SetUp() override {
        if (const std::string missing = OpenArenaServer::Missing(); !missing.empty())
            GTEST_SKIP() << missing;
        BrowserTest::SetUp();
        for (const Peer& peer : kPeers)
            StartServer(peer);
        MasterOptions options;
        options.address = kAddress;
        options.port = 27950;
        for (const Peer& peer : kPeers)
            options.records.push_back(Q3::MakeRecord(kAddress, peer.server.port));
        std::string error;
        ASSERT_TRUE(master.start(options, &error)) << error;
        WriteSetting(Setting::kMaster, std::string(kAddress) + ":27950");
        WriteSetting(Setting::kQueryTimeOut, "700");
        WriteSetting(Setting::kCriteria, "GameType=*,Name=*,Ping<1500,In>0,Mod=Any,Map=*");
    }

    void StartServer(const Peer& peer) {
        std::string error;
        ASSERT_TRUE(servers_.emplace_back().Start(
            peer.server, kAddress, dir.filePath(QString::number(peer.server.port)), &error))
            << error;
    }

    std::string RowOf(const Peer& peer) {
        for (int i = 0; i < servers().LineCount(); ++i) {
            const std::string line = servers().LineTextByKey(servers().LineKey(int16_t(i)));
            if (line.rfind(peer.server.hostname, 0) == 0)
                return line;
        }
        return {};
    }

    std::list<OpenArenaServer> servers_;
};
} // namespace

TEST_F(BrowserInterop, RowsShowTheServersNamesMapsAndPlayers) {
    Open();
    // The servers start in a second or two and their bots join some seconds later; one
    // refresh every two seconds stays far below their limit of queries per address.
    const QDeadlineTimer ready(60000);
    bool allIn = false;
    while (!allIn && !ready.hasExpired()) {
        Click(window().pAction);
        ASSERT_TRUE(RefreshEnds());
        allIn =
            servers().LineCount() == 2 && RowOf(kPeers[1]).find("\\2/12\\") != std::string::npos;
        if (!allIn)
            Wait(2);
    }
    ASSERT_TRUE(allIn) << status();
    EXPECT_EQ(status(), "Done, 2 Total Servers, 2 Met criteria.");
    for (const Peer& peer : kPeers) {
        SCOPED_TRACE(peer.plainName);
        const std::string row = RowOf(peer);
        ASSERT_FALSE(row.empty());
        // Drawn without the colour codes.
        EXPECT_EQ(c_Q3Query::StripQ3Chars(row.substr(0, row.find('\\'))), peer.plainName);
        EXPECT_NE(row.find("\\baseoa\\" + peer.server.map + "\\"), std::string::npos) << row;
    }
    EXPECT_NE(RowOf(kPeers[0]).find("\\0/8\\"), std::string::npos) << RowOf(kPeers[0]);

    // The CTF server's bots show in the players list once its row is selected.
    for (int i = 0; i < servers().LineCount(); ++i)
        if (servers().LineKey(int16_t(i)) == "1")
            Click(window().pServs, RowPoint(servers(), i));
    ASSERT_TRUE(RunUntil([this] { return lists().pList.LineCount() == 2; }));
    EXPECT_EQ(lists().oList.LineTextByKey("7"), " CTF\\7");
}
