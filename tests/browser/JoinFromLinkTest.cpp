// A join link from outside: the server is queried, the user asked, and only "Yes" launches
// the game as "Launch!" does; a silent server may be tried again; a hostile link is refused
// with the link shown, and nothing is queried or started.
#include "browser/JoinQuestion.h"
#include "browser/launch/JoinLink.h"
#include "browser/launch/Q3Launch.h"
#include "browser/query/QueryOptions.h"
#include "tests/RecordingProcesses.h"
#include "tests/TestSupport.h"
#include "tests/browser/BrowserFixture.h"

using namespace browsertest;

namespace {
class JoinFromLink : public BrowserTest {
protected:
    void TearDown() override {
        join.reset();
        query.reset();
    }

    // The native game in place, the browser open with a join question on it.
    void OpenWithGame() {
        const QString folder = dir.filePath(QStringLiteral("game"));
        QDir().mkpath(folder + QStringLiteral("/baseq3"));
        writeScript(folder + QStringLiteral("/ioquake3"), "exit 0\n");
        WriteSetting(Setting::kQuakePath, DosPath(folder) + "\\ioquake3");
        WriteSetting(Setting::kPunkBuster, "0");
        Open();
        join = std::make_unique<JoinQuestion>(*query);
    }

    std::string AddressOf(int i) {
        return fleet.addressOf(i) + ":" + std::to_string(fleet.portOf(i));
    }

    bool Asked(size_t messages) {
        return RunUntil([&] { return dialogs.messages.size() >= messages && !join->Busy(); });
    }

    std::vector<std::string> Batches() const {
        std::vector<std::string> contents;
        for (const RecordingProcesses::Call& call : processes.calls)
            contents.push_back(call.contents);
        return contents;
    }

    ScriptedDialogs dialogs;
    RecordingProcesses processes;
    std::unique_ptr<JoinQuestion> join;
};

std::string NeedingPassword(std::string reply) {
    const size_t at = reply.find("\\g_needpass\\0");
    if (at != std::string::npos)
        reply.replace(at, 13, "\\g_needpass\\1");
    return reply;
}
} // namespace

TEST_F(JoinFromLink, TheServerIsAskedAboutAndOnlyYesLaunchesAsLaunchDoes) {
    StartFleet("127.0.26.1", {Reply("^1Alpha", kCtf, "baseoa", {"a", "b"}),
                              NeedingPassword(Reply("Locked", kFfa, "baseoa", {}))});
    OpenWithGame();

    dialogs.messageAnswers = {MsgResult::No};
    join->Request(JoinLinkOf(AddressOf(0)) + "?password=ignored");
    ASSERT_TRUE(Asked(1));
    const ScriptedDialogs::Message& question = dialogs.messages[0];
    const int16_t s = query->Q3Net().FindServer(Q3::AddressRecord(AddressOf(0)));
    ASSERT_GE(s, 0);
    const Q3::ServerRecord& server = query->Q3Net().Server(s);
    EXPECT_EQ(question.text, "Join Alpha (" + server.map + ", 2/" +
                                 Q3::NumberText(server.publicSlots) + " players) at " +
                                 AddressOf(0) + "?");
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(fleet.requests(), 1u);
    EXPECT_TRUE(processes.calls.empty());
    EXPECT_FALSE(query->AllDone());
    EXPECT_TRUE(window().isVisible());

    // "Yes" on a password server: the password is asked, the game gets the server, and it
    // counts as a recent server.
    dialogs.messageAnswers = {MsgResult::Yes};
    dialogs.inputAnswers = {std::string("Open-Sesame")};
    join->Request("quake3:connect/" + AddressOf(1));
    ASSERT_TRUE(Asked(2));
    EXPECT_EQ(dialogs.inputPrompts, std::vector<std::string>{"Password for Locked:"});
    EXPECT_TRUE(query->AllDone());
    ASSERT_EQ(processes.calls.size(), 1u);
    EXPECT_EQ(processes.calls[0].kind, RecordingProcesses::Kind::Batch);
    EXPECT_NE(processes.calls[0].contents.find(" +connect " + AddressOf(1) + "\r\n"),
              std::string::npos)
        << processes.calls[0].contents;
    ASSERT_FALSE(query->Recent().Entries().empty());
    EXPECT_EQ(query->Recent().Entries()[0].name, "Locked");
}

TEST_F(JoinFromLink, ASilentServerIsSaidAndMayBeTriedOnceMore) {
    StartFleet("127.0.26.2", {std::string()});
    // Silent to the first request, answering the second, silent to the third.
    QObject::connect(&fleet, &TestFleet::requestReceived, [this] {
        fleet.setReply(0, fleet.requests() == 2 ? Reply("Late", kCtf, "baseoa", {}) : "");
    });
    OpenWithGame();
    QueryOptions options = query->Q3Net().Options();
    options.timeOutMs = 200;
    query->Q3Net().setOptions(options);
    dialogs.messageAnswers = {MsgResult::Yes, MsgResult::No};
    join->Request(JoinLinkOf(AddressOf(0)));
    ASSERT_TRUE(Asked(2));
    EXPECT_EQ(dialogs.messages[0].text, AddressOf(0) + " did not answer.\r\nTry once more?");
    EXPECT_EQ(dialogs.messages[1].text.substr(0, 10), "Join Late ");
    EXPECT_EQ(fleet.requests(), 2u);

    // Silent again and not tried again: nothing more.
    dialogs.messageAnswers = {MsgResult::No};
    join->Request(JoinLinkOf(AddressOf(0)));
    ASSERT_TRUE(Asked(3));
    EXPECT_EQ(dialogs.messages[2].text, AddressOf(0) + " did not answer.\r\nTry once more?");
    Wait(0.3f);
    EXPECT_EQ(fleet.requests(), 3u);

    // A host name is looked up first (the machine's own, without asking the network).
    dialogs.messageAnswers = {MsgResult::No};
    join->Request("quake3://connect/localhost:31999");
    ASSERT_TRUE(Asked(4));
    EXPECT_EQ(dialogs.messages[3].text, "localhost:31999 did not answer.\r\nTry once more?");
    EXPECT_TRUE(processes.calls.empty());
    EXPECT_FALSE(query->AllDone());
}

TEST_F(JoinFromLink, HostileLinksAreRefusedWithTheLinkShownAndNothingStarts) {
    StartFleet("127.0.26.3", {Reply("Target", kCtf, "baseoa", {})});
    OpenWithGame();
    const std::string server = AddressOf(0);
    const std::vector<std::string> links = {
        "quake3://connect/" + server + ";quit",
        "quake3://connect/" + server + " +exec evil.cfg",
        "quake3://connect/\"" + server + "\"",
        "quake3://connect/" + server + "+exec",
        "quake3://connect/$(touch pwned)",
        "quake3://connect/" + server + "\n+exec evil.cfg",
        "quake3://connect/" + std::string(10000, 'a'),
        "quake3://connect/127.0.26.3:0",
        "quake3://connect/127.0.26.3:70000",
        "quake3://connect/:27960",
        "http://connect/" + server,
    };
    for (const std::string& link : links) {
        const size_t before = dialogs.messages.size();
        join->Request(link);
        ASSERT_TRUE(Asked(before + 1)) << link;
        const ScriptedDialogs::Message& message = dialogs.messages.back();
        EXPECT_EQ(message.text, LinkRefusalText(link));
        EXPECT_NE(message.text.find(ShownLink(link)), std::string::npos) << message.text;
    }
    // No game server's address at all, of either family: said, never a crash.
    join->Request("quake3://connect/[ff02::1]:27960");
    ASSERT_TRUE(Asked(links.size() + 1));
    EXPECT_EQ(dialogs.messages.back().text, "[ff02::1]:27960 is no game server's address.");
    join->Request("quake3://connect/255.255.255.255");
    ASSERT_TRUE(Asked(links.size() + 2));
    EXPECT_EQ(dialogs.messages.back().text, "255.255.255.255:27960 is no game server's address.");
    Wait(0.2f);
    EXPECT_EQ(fleet.requests(), 0u);
    EXPECT_TRUE(processes.calls.empty());
    EXPECT_FALSE(query->AllDone());
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
}

// Links that come while the window is not shown (it starts, or a dialog of its own is
// open) are asked about once it shows, one after the other.
TEST_F(JoinFromLink, LinksWaitForTheWindowAndTakeTurns) {
    StartFleet("127.0.26.4", {Reply("One", kCtf, "baseoa", {}), Reply("Two", kCtf, "baseoa", {})});
    WriteSetting(Setting::kPunkBuster, "0");
    query = std::make_unique<c_Q3Query>(appPath);
    join = std::make_unique<JoinQuestion>(*query);
    join->Request(JoinLinkOf(AddressOf(0)));
    join->Request({});
    join->Request(JoinLinkOf(AddressOf(1)));
    Wait(0.3f);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(fleet.requests(), 0u);

    dialogs.messageAnswers = {MsgResult::No, MsgResult::No};
    window().show();
    ASSERT_TRUE(Asked(2));
    EXPECT_EQ(dialogs.messages[0].text.substr(0, 9), "Join One ");
    EXPECT_EQ(dialogs.messages[1].text.substr(0, 9), "Join Two ");
    EXPECT_TRUE(processes.calls.empty());
}

// An IPv6 server is queried and joined as an IPv4 one, written [addr]:port everywhere; with
// "Use IPv6" off it is not queried, and the user is told why.
TEST_F(JoinFromLink, AnIPv6ServerIsJoinedAndNotQueriedWithIPv6Off) {
    StartFleet("::1", {Reply("Six", kCtf, "baseoa", {"a"})});
    OpenWithGame();
    const std::string shown = "[::1]:" + std::to_string(fleet.portOf(0));
    WriteSetting(Setting::kUseIPv6, "0");
    join->Request(JoinLinkOf(shown));
    ASSERT_TRUE(Asked(1));
    EXPECT_EQ(dialogs.messages[0].text,
              shown + " is an IPv6 server, and \"Use IPv6\" is off in Settings > Network.");
    Wait(0.2f);
    EXPECT_EQ(fleet.requests(), 0u);

    WriteSetting(Setting::kUseIPv6, "1");
    dialogs.messageAnswers = {MsgResult::Yes};
    join->Request(JoinLinkOf(shown));
    ASSERT_TRUE(Asked(2));
    EXPECT_EQ(dialogs.messages[1].text.substr(0, 9), "Join Six ");
    EXPECT_NE(dialogs.messages[1].text.find(" at " + shown + "?"), std::string::npos);
    ASSERT_EQ(processes.calls.size(), 1u);
    EXPECT_NE(processes.calls[0].contents.find(" +connect " + shown + "\r\n"), std::string::npos)
        << processes.calls[0].contents;
    EXPECT_EQ(StoredSetting(Setting::kRecentServers, "1").substr(0, shown.size() + 1),
              shown + "\\");
    EXPECT_EQ(fleet.requests(), 1u);
}
