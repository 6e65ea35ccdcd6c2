// The remote console without its window: the exchange with a server on loopback (replies
// joined, one command at a time, time-outs, the engine's rate), the command history and the
// remembered passwords' files.
#include "browser/console/CommandHistory.h"
#include "browser/console/RconPacer.h"
#include "browser/console/RconPasswords.h"
#include "browser/console/RemoteConsoleClient.h"
#include "browser/query/RemoteConsoleProtocol.h"
#include "core/platform/EventWait.h"
#include "tests/ManualClock.h"
#include "tests/browser/console/FakeRconServer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {
const std::string kServer = "127.0.80.1:27960";

// The engine's bucket of requests per address, as its source has it: a burst of 10, then
// one more for every whole second since the bucket last moved. True when the request
// would be dropped.
class EngineBucket {
public:
    bool Drops(int64_t nowNs) {
        const int64_t now = nowNs / Clock::kNsPerMs;
        const int64_t interval = now - last_;
        const int64_t expired = interval / 1000;
        if (expired > burst_ || interval < 0) {
            burst_ = 0;
            last_ = now;
        } else {
            burst_ -= expired;
            last_ = now - interval % 1000;
        }
        if (burst_ < 10) {
            ++burst_;
            return false;
        }
        return true;
    }

private:
    int64_t burst_ = 0;
    int64_t last_ = 0;
};

class RemoteConsoleExchange : public ::testing::Test {
protected:
    // A server on an address of the test's own (tests run side by side), and its client.
    void Start(const std::string& address) {
        server =
            std::make_unique<FakeRconServer>(QString::fromStdString(address), 27960, "pw", clock);
        ASSERT_TRUE(server->Bound());
        client = std::make_unique<RemoteConsoleClient>(address + ":27960", clock);
        client->SetTimeOutMs(1000);
        QObject::connect(client.get(), &RemoteConsoleClient::Replied,
                         [this](const std::string& text) { events.push_back(text); });
        QObject::connect(client.get(), &RemoteConsoleClient::NoAnswer,
                         [this] { events.push_back("(no answer)"); });
    }

    void send(const std::string& command) { client->Send(Rcon::Request("pw", command)); }

    // Lets the datagrams travel (the request to the server, its answer back), then moves
    // the clock.
    void step(double ms) {
        Wait(0.02f);
        Wait(0.02f);
        clock.AdvanceMs(ms);
    }

    ManualClock clock;
    std::unique_ptr<FakeRconServer> server;
    std::unique_ptr<RemoteConsoleClient> client;
    std::vector<std::string> events;
};

TEST_F(RemoteConsoleExchange, DatagramsOfOneReplyAreJoinedAndRepliesKeepTheirOrder) {
    ASSERT_NO_FATAL_FAILURE(Start("127.0.80.1"));
    // The engine cuts its output where its buffer is full, inside a line or a colour code.
    server->Answer("cvarlist",
                   {"sv_hostname \"^1Red", "^7 Server\"\ng_gametype \"0\"\n", "2 total cvars\n"});
    server->Answer("status", {"map: oa_dm1\n"});
    send("cvarlist");
    send("status");
    step(RemoteConsoleClient::kQuietGapMs - 1);
    EXPECT_TRUE(events.empty()) << "a reply ends only after a quiet gap";
    // The second command waits for the first one's reply.
    EXPECT_EQ(server->requests.size(), 1u);
    step(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "sv_hostname \"^1Red^7 Server\"\ng_gametype \"0\"\n2 total cvars\n");
    step(RemoteConsoleClient::kQuietGapMs);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], "map: oa_dm1\n");
    ASSERT_EQ(server->requests.size(), 2u);
    EXPECT_EQ(server->requests[1].bytes, "\xFF\xFF\xFF\xFFrcon pw status");
}

TEST_F(RemoteConsoleExchange, SilenceIsReportedAfterTheTimeOutAndTheNextCommandGoes) {
    ASSERT_NO_FATAL_FAILURE(Start("127.0.80.2"));
    server->Answer("status", {"map: oa_dm1\n"});
    send("unanswered");
    send("status");
    step(999);
    EXPECT_TRUE(events.empty());
    step(1);
    ASSERT_EQ(events, std::vector<std::string>{"(no answer)"});
    step(RemoteConsoleClient::kQuietGapMs);
    EXPECT_EQ(events, (std::vector<std::string>{"(no answer)", "map: oa_dm1\n"}));

    // Errors come as replies, and as they come.
    client->Send(Rcon::Request("wrong", "status"));
    step(RemoteConsoleClient::kQuietGapMs);
    EXPECT_EQ(events.back(), "Bad rconpassword.\n");
}

TEST_F(RemoteConsoleExchange, RequestsNeverComeFasterThanTheEngineTakesThem) {
    ASSERT_NO_FATAL_FAILURE(Start("127.0.80.3"));
    client->SetTimeOutMs(600000); // a busy test machine must not turn a reply into silence
    constexpr int kCommands = 24;
    for (int i = 0; i < kCommands; ++i) {
        server->Answer("echo " + std::to_string(i), {std::to_string(i) + "\n"});
        send("echo " + std::to_string(i));
    }
    const int64_t start = clock.NowNs();
    for (int i = 0; i < 1000 && events.size() < size_t(kCommands); ++i)
        step(50);
    ASSERT_EQ(events.size(), size_t(kCommands));
    for (int i = 0; i < kCommands; ++i)
        EXPECT_EQ(events[size_t(i)], std::to_string(i) + "\n");

    EngineBucket engine;
    for (const FakeRconServer::Request& request : server->requests)
        EXPECT_FALSE(engine.Drops(request.atNs))
            << "dropped at " << (request.atNs - start) / Clock::kNsPerMs << " ms";
    // After the burst, one request in a little more than a second.
    const int64_t spentMs = (server->requests.back().atNs - start) / Clock::kNsPerMs;
    EXPECT_GE(spentMs, (kCommands - RconPacer::kBurst) * RconPacer::kPeriodMs);
}

TEST(RconPacerTest, ABurstThenOneRequestAPeriod) {
    RconPacer pacer;
    const int64_t ms = Clock::kNsPerMs;
    const int64_t t0 = 5000 * ms;
    for (int i = 0; i < RconPacer::kBurst; ++i) {
        EXPECT_EQ(pacer.DelayNs(t0), 0) << i;
        pacer.Sent(t0);
    }
    EXPECT_EQ(pacer.DelayNs(t0), RconPacer::kPeriodMs * ms);
    pacer.Sent(t0 + RconPacer::kPeriodMs * ms);
    EXPECT_EQ(pacer.DelayNs(t0 + RconPacer::kPeriodMs * ms), RconPacer::kPeriodMs * ms);
    // A long pause fills the burst again, never more.
    const int64_t later = t0 + 60000 * ms;
    for (int i = 0; i < RconPacer::kBurst; ++i) {
        EXPECT_EQ(pacer.DelayNs(later), 0) << i;
        pacer.Sent(later);
    }
    EXPECT_GT(pacer.DelayNs(later), 0);
}

TEST(CommandHistoryTest, UpAndDownWalkTheLastCommandsAndKeepTheTypedLine) {
    CommandHistory history;
    EXPECT_EQ(history.Older("typed"), "typed");
    for (const char* command : {"status", "map oa_dm1", "map oa_dm1", "kick allbots"})
        history.Add(command);
    EXPECT_EQ(history.Size(), 3u) << "a command sent twice in a row is kept once";
    EXPECT_EQ(history.Newer("half"), "half") << "Down on the typed line leaves it";
    EXPECT_EQ(history.Older("half"), "kick allbots");
    EXPECT_EQ(history.Older("kick allbots"), "map oa_dm1");
    EXPECT_EQ(history.Older("map oa_dm1"), "status");
    EXPECT_EQ(history.Older("status"), "status");
    EXPECT_EQ(history.Newer("status"), "map oa_dm1");
    EXPECT_EQ(history.Newer("map oa_dm1"), "kick allbots");
    EXPECT_EQ(history.Newer("kick allbots"), "half");

    for (int i = 0; i < 60; ++i)
        history.Add("cmd " + std::to_string(i));
    EXPECT_EQ(history.Size(), CommandHistory::kMax);
    std::string shown;
    for (size_t i = 0; i < CommandHistory::kMax + 5; ++i)
        shown = history.Older(shown);
    EXPECT_EQ(shown, "cmd 10");
}

class RconPasswordFiles : public ::testing::Test {
protected:
    static int modeOf(const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777)
                                                                       : -1;
    }

    QTemporaryDir home;
    QString folder = home.filePath(QStringLiteral("share/FragSuite/rcon"));
    RconPasswords passwords{folder};
};

TEST_F(RconPasswordFiles, OnlyTheUserCanReadThemAndForgettingRemovesThem) {
    ASSERT_TRUE(home.isValid());
    EXPECT_FALSE(passwords.Read(kServer));
    passwords.Remember(kServer, "two words");
    passwords.Remember("127.0.80.2:27961", "other");
    const QString file = passwords.FileOf(kServer);
    EXPECT_EQ(QFileInfo(file).absolutePath(), folder);
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(home.filePath(QStringLiteral("share/FragSuite"))), 0700);
    EXPECT_EQ(passwords.Read(kServer), "two words");
    EXPECT_EQ(passwords.Read("127.0.80.2:27961"), "other");

    // A file someone opened up is private again after the next change.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    passwords.Remember(kServer, "new");
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(passwords.Read(kServer), "new");

    passwords.Forget(kServer);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(passwords.Read(kServer));
    EXPECT_EQ(passwords.Read("127.0.80.2:27961"), "other");
    EXPECT_NO_THROW(passwords.Forget(kServer)) << "forgetting twice is fine";
}

TEST(RconPasswordFolder, IsTheSuitesFolderAmongTheUsersData) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/fragsuite-data-home");
    EXPECT_EQ(RconPasswords::DefaultFolder(),
              QStringLiteral("/tmp/fragsuite-data-home/FragSuite/rcon"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(RconPasswords::DefaultFolder(),
              QDir::homePath() + QStringLiteral("/.local/share/FragSuite/rcon"));
    if (!saved.isNull())
        qputenv("XDG_DATA_HOME", saved);
}
} // namespace
