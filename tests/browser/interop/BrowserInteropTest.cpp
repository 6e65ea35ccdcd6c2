// The browser's refresh over real OpenArena dedicated servers on loopback, listed by a
// master of the test network. Skipped when the servers are not installed
// (scripts/setup --peers installs them).
#include "SettingKeys.h"
#include "browser/BrowserFixture.h"

#include <QFileInfo>
#include <QProcess>

using namespace browsertest;

namespace {
const char* const kEngine = "/usr/lib/ioquake3/ioq3ded";
const char* const kData = "/usr/lib/openarena-server";
const char* const kAddress = "127.0.6.11";

struct Peer {
    const char* name;
    const char* plainName;
    int gameType;
    const char* map;
    int maxClients;
    int bots;
    uint16_t port;
};

const Peer kPeers[] = {
    {"^1Browser^7 FFA", "Browser FFA", 0, "oa_dm1", 8, 0, 27971},
    {"^2Browser^7 CTF", "Browser CTF", 4, "oa_ctf2", 12, 2, 27972},
};

class BrowserInterop : public BrowserTest {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(QLatin1String(kEngine)) ||
            !QFileInfo::exists(QLatin1String(kData) + QStringLiteral("/baseoa")))
            GTEST_SKIP() << "OpenArena dedicated server not installed (" << kEngine << ", " << kData
                         << "): scripts/setup --peers installs openarena-server and "
                            "ioquake3-server";
        BrowserTest::SetUp();
        for (const Peer& peer : kPeers)
            StartServer(peer);
        MasterOptions options;
        options.address = kAddress;
        options.port = 27950;
        for (const Peer& peer : kPeers)
            options.records.push_back(Q3::MakeRecord(kAddress, peer.port));
        std::string error;
        ASSERT_TRUE(master.start(options, &error)) << error;
        WriteSetting(Setting::kMaster, std::string(kAddress) + ":27950");
        WriteSetting(Setting::kQueryTimeOut, "700");
        WriteSetting(Setting::kCriteria, "GameType=*,Name=*,Ping<1500,In>0,Mod=Any,Map=*");
    }

    void StartServer(const Peer& peer) {
        const QString home = dir.filePath(QString::number(peer.port));
        QStringList args;
        const auto set = [&](const char* key, const QString& value) {
            args << QStringLiteral("+set") << QLatin1String(key) << value;
        };
        set("com_basegame", QStringLiteral("baseoa"));
        set("fs_basepath", QLatin1String(kData));
        set("fs_homepath", home);
        set("com_protocol", QStringLiteral("71"));
        set("net_ip", QLatin1String(kAddress));
        set("net_port", QString::number(peer.port));
        set("dedicated", QStringLiteral("1"));
        for (const char* m : {"sv_master1", "sv_master2", "sv_master3", "sv_master4", "sv_master5"})
            set(m, QString());
        set("sv_hostname", QLatin1String(peer.name));
        set("g_gametype", QString::number(peer.gameType));
        set("sv_maxclients", QString::number(peer.maxClients));
        set("bot_minplayers", QString::number(peer.bots));
        args << QStringLiteral("+map") << QLatin1String(peer.map);
        auto process = std::make_unique<QProcess>();
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(QLatin1String(kEngine), args);
        ASSERT_TRUE(process->waitForStarted(10000)) << "cannot start " << kEngine;
        servers_.push_back(std::move(process));
    }

    void TearDown() override {
        for (auto& process : servers_) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }

    std::string RowOf(const Peer& peer) {
        for (int i = 0; i < servers().LineCount(); ++i) {
            const std::string line = servers().LineTextByKey(servers().LineKey(int16_t(i)));
            if (line.rfind(peer.name, 0) == 0)
                return line;
        }
        return {};
    }

    std::vector<std::unique_ptr<QProcess>> servers_;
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
        EXPECT_NE(row.find(std::string("\\baseoa\\") + peer.map + "\\"), std::string::npos) << row;
    }
    EXPECT_NE(RowOf(kPeers[0]).find("\\0/8\\"), std::string::npos) << RowOf(kPeers[0]);

    // The CTF server's bots show in the players list once its row is selected.
    for (int i = 0; i < servers().LineCount(); ++i)
        if (servers().LineKey(int16_t(i)) == "1")
            Click(window().pServs, RowPoint(servers(), i));
    ASSERT_TRUE(RunUntil([this] { return lists().pList.LineCount() == 2; }));
    EXPECT_EQ(lists().oList.LineTextByKey("7"), " CTF\\7");
}
