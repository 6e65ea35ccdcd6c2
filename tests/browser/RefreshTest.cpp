// The controller over the local test network, driven through the window's own events.
#include "tests/browser/BrowserFixture.h"

#include "browser/f_Criteria.h"
#include "core/SettingKeys.h"
#include "core/TextCase.h"
#include "tests/TestSupport.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <charconv>

using namespace browsertest;

namespace {
// Takes each row's text up to its first backslash, in the order the list shows the rows. A row is
// reached by position through its key, so the result changes when the list is sorted.
std::vector<std::string> names(c_PicList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.LineCount(); ++i)
        out.push_back(list.LineTextByKey(list.LineKey(int16_t(i)))
                          .substr(0, list.LineTextByKey(list.LineKey(int16_t(i))).find('\\')));
    return out;
}
} // namespace

TEST_F(BrowserTest, RefreshListsTheServersThatMeetTheCriteria) {
    StartNetwork("127.0.7.1",
                 {Reply("^1Red^7 Four", kCtf, "baseoa", {"a", "b", "c", "d"}),
                  Reply("Three", kCtf, "baseoa", {"a", "b", "c"}),
                  Reply("Deathmatch", kFfa, "baseoa", {"a", "b", "c", "d"}),
                  Reply("Mod server", kCtf, "osp", {"a", "b", "c", "d"}),
                  Reply("Big", kCtf, "baseoa", {"^3Sarge", "x\"y", "Anarki", "Grunt", "Doom"})});
    // Only two of the five replies pass: "Deathmatch" fails the game type, "Mod server" the mod
    // and "Three" the player bound. In>4 lets a server with exactly 4 players through, as "^1Red^7
    // Four" shows, so the bound includes its own number.
    WriteSetting(Setting::kCriteria, "GameType=CTF,Name=*,Ping<1500,In>4,Mod=baseoa,Map=oa_*");
    Open();
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Frag Watch"));
    EXPECT_EQ(status(), "Welcome to FragWatch");

    Click(window().pAction);
    // These checks come before any event loop runs for the refresh: the click itself has to set
    // the caption, turn the button into "Stop" and start the one-second interval.
    EXPECT_EQ(status(), "Querying Master Server.");
    EXPECT_EQ(action().Caption(), "Stop");
    EXPECT_EQ(window().RefreshInterval(), 1000);
    ASSERT_TRUE(RefreshEnds());
    EXPECT_EQ(status(), "Done, 5 Total Servers, 2 Met criteria.");
    EXPECT_EQ(window().RefreshInterval(), 0);
    ASSERT_EQ(servers().LineCount(), 2);
    // Replies may arrive in any order, so the names are sorted before they are compared. This sort
    // goes by bytes, where "B" comes before "^", so listed[0] is "Big" whichever row it holds.
    std::vector<std::string> listed = names(servers());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Big", "^1Red^7 Four"}));
    // Finds the row that holds "Big" and keeps its key as a number. The key finds the row again
    // after sorting and gives the expected port: a key of 4 stands for port 31004.
    const int16_t big =
        int16_t(std::stoi(servers().LineKey(listed[0] == names(servers())[0] ? 0 : 1)));
    // A loopback ping is a few milliseconds, more on a loaded or sanitized build: the
    // column holds a number the criteria let through.
    std::string line = servers().LineTextByKey(std::to_string(big));
    // The field is a view into line, not a copy, so line must stay unchanged until the offset of
    // the ping has been worked out below.
    const std::string_view ping = SplitText(line, '\\').at(1);
    int pingMs = -1;
    // from_chars stops at the first character that is no digit, so the end pointer is checked too:
    // "12ms" would parse as 12 but leave "ms" over and fail. An empty field fails through ec.
    const auto parsed = std::from_chars(ping.data(), ping.data() + ping.size(), pingMs);
    EXPECT_TRUE(parsed.ec == std::errc() && parsed.ptr == ping.data() + ping.size() &&
                pingMs < 1500)
        << line;
    // The measured ping differs from run to run, so it is overwritten with 0 and the rest of the
    // row can be compared exactly: "Big\3\5/16..." becomes "Big\0\5/16...". The offset is computed
    // before replace changes the string; ping must not be read afterwards.
    line.replace(size_t(ping.data() - line.data()), ping.size(), "0");
    // The two backslashes after the map enclose an empty column; the last field is the row's own
    // key.
    EXPECT_EQ(line, "Big\\0\\5/16\\baseoa\\oa_ctf2\\\\" + std::to_string(big));

    // Sorting by the name column (the colour code's "^" sorts before letters), then
    // selecting a row fills the detail lists.
    Click(window().pServs, {int(servers().Geometry().ColLeft(0) + 10), 8});
    EXPECT_EQ(names(servers()), (std::vector<std::string>{"^1Red^7 Four", "Big"}));
    Click(window().pServs, RowPoint(servers(), 1));
    ASSERT_TRUE(RunUntil([this] { return lists().pList.LineCount() == 5; }));
    // The reply held "^3Sarge": the colour code is dropped in the player list, while the server
    // list keeps its codes in the row text.
    EXPECT_EQ(lists().pList.LineTextByKey("0"), "Sarge\\0");
    // Quotes inside a name are part of it: only the outer two enclose it.
    EXPECT_EQ(lists().pList.LineTextByKey("1"), "x\"y\\1");
    // A setting takes two lines, the label at an even key and its value, with a leading space, at
    // the next odd one: 0 and 1 for the address, 6 and 7 for the game type.
    EXPECT_EQ(lists().oList.LineTextByKey("0"), "IP:\\0");
    EXPECT_EQ(lists().oList.LineTextByKey("1"), " 127.0.7.1\\1");
    EXPECT_EQ(lists().oList.LineTextByKey("3"), " " + std::to_string(31000 + big) + "\\3");
    EXPECT_EQ(lists().oList.LineTextByKey("6"), "Game Type:\\6");
    EXPECT_EQ(lists().oList.LineTextByKey("7"), " CTF\\7");

    // A click on a setting names it in the status line, label and value together.
    Click(window().pOther, RowPoint(lists().oList, 2));
    EXPECT_EQ(status(), "Setting Selected:Port: " + std::to_string(31000 + big));
    // Row 1 is a value line, so only the value follows the colon; its leading space is the gap
    // seen in the caption. The click on the label in row 2 gave both.
    Click(window().pOther, RowPoint(lists().oList, 1));
    EXPECT_EQ(status(), "Setting Selected: 127.0.7.1");
    Click(window().pPlayers, RowPoint(lists().pList, 2));
    EXPECT_EQ(status(), "Player Selected:Anarki");
}

TEST_F(BrowserTest, PingAndPlayerBoundsOverTheNetwork) {
    std::vector<std::string> replies = {Reply("Four", kCtf, "baseoa", {"a", "b", "c", "d"}),
                                        Reply("Three", kCtf, "baseoa", {"a", "b", "c"}),
                                        Reply("Slow", kCtf, "baseoa", {"a", "b", "c", "d"})};
    StartNetwork("127.0.7.2", replies);
    // Only the third server is held back, by 400 ms against a bound of 200. It fails on ping
    // alone, "Three" on players alone, and both still count in the total of 3.
    fleet.setDelay(2, 400);
    WriteSetting(Setting::kCriteria, "GameType=CTF,Ping<200,In>4,Mod=baseoa");
    Open();
    Click(window().pAction);
    ASSERT_TRUE(RefreshEnds());
    EXPECT_EQ(status(), "Done, 3 Total Servers, 1 Met criteria.");
    EXPECT_EQ(names(servers()), std::vector<std::string>{"Four"});
}

TEST_F(BrowserTest, StopHaltsTheRefresh) {
    // Thirty servers at five a time need six rounds, so a stop after the first five rows leaves
    // most of them still to be asked.
    std::vector<std::string> replies(30, Reply("Slow", kCtf, "baseoa", {"a"}));
    StartNetwork("127.0.7.3", replies, 150);
    WriteSetting(Setting::kQueriesAtATime, "5");
    Open();
    Click(window().pAction);
    ASSERT_TRUE(RunUntil([this] { return servers().LineCount() >= 5; }));
    Click(window().pAction);
    EXPECT_EQ(status(), "Refresh Halted!");
    EXPECT_EQ(action().Caption(), "Refresh");
    EXPECT_EQ(window().RefreshInterval(), 0);
    EXPECT_TRUE(query->Q3Net().qStopAll());
    const int rows = servers().LineCount();
    // Half a second is time for about three more rounds of 150 ms. A refresh that ran on would add
    // some 15 rows, well over the 5 allowed below.
    Wait(0.5f);
    EXPECT_LT(servers().LineCount(), 30);
    EXPECT_LE(servers().LineCount(), rows + 5); // only the replies already under way
    EXPECT_EQ(status(), "Refresh Halted!");
}

TEST_F(BrowserTest, GarbageRefreshSettingsNeverHangTheRefresh) {
    StartNetwork("127.0.7.4", std::vector<std::string>(3, Reply("S", kCtf, "baseoa", {"a"})));
    Open();
    // The values are written after the window opened, so start-up cannot have put them right. Each
    // is used both as the number of queries at a time and as the time-out, and all three servers
    // must still be listed.
    for (const char* value : {"abc", "0", "-5"}) {
        SCOPED_TRACE(value);
        WriteSetting(Setting::kQueriesAtATime, value);
        WriteSetting(Setting::kQueryTimeOut, value);
        Click(window().pAction);
        ASSERT_TRUE(RefreshEnds());
        EXPECT_EQ(status(), "Done, 3 Total Servers, 3 Met criteria.");
    }
}

TEST_F(BrowserTest, PlayerSearchFindsPlayersWhateverTheCriteria) {
    // Under the default criteria (CTF, baseoa*) only the two CTF baseoa servers pass. The two with
    // the player fail, one on game type and one on mod, and "^1sarge^7" matches "Sarge" only if
    // colour codes and case are ignored.
    StartNetwork("127.0.7.5", {Reply("FFA one", kFfa, "baseoa", {"Sarge"}),
                               Reply("CTF none", kCtf, "baseoa", {"Grunt"}),
                               Reply("<b>OSP</b>", kCtf, "osp", {"^1sarge^7"}),
                               Reply("CTF two", kCtf, "baseoa", {"Doom"})});
    Open();
    ScriptedDialogs dialogs;
    dialogs.inputAnswers = {std::string("Sarge")};
    // One "Yes" for each server that has the player, so the search runs through the whole list.
    dialogs.messageAnswers = {MsgResult::Yes, MsgResult::Yes};
    Click(window().pFindPlayer);
    ASSERT_EQ(dialogs.inputPrompts, std::vector<std::string>{"Player Name:"});
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(query->ForceFullRefresh());
    ASSERT_TRUE(RefreshEnds());
    EXPECT_EQ(master.requests().size(), 1u);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    std::vector<std::string> texts;
    for (const auto& m : dialogs.messages) {
        EXPECT_EQ(m.title, "FragWatch");
        EXPECT_EQ(m.buttons, MsgButtons::YesNo);
        EXPECT_EQ(m.icon, MsgIcon::None);
        texts.push_back(m.text);
    }
    // Either server may answer first, so the messages are compared sorted, and the selected row
    // below may be either of the two.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Player Sarge found on server <b>OSP</b>.\r\nContinue searching?",
                         "Player Sarge found on server FFA one.\r\nContinue searching?"}));
    // Both found servers are listed although they fail the criteria; the last one found
    // is selected.
    EXPECT_EQ(servers().LineCount(), 4);
    EXPECT_EQ(query->FindPName(), "Sarge");
    const std::string selected = servers().LineSelectedText();
    EXPECT_TRUE(selected.rfind("FFA one", 0) == 0 || selected.rfind("<b>OSP</b>", 0) == 0)
        << selected;

    // No ends the search; the next refresh finds nothing more.
    dialogs.messageAnswers = {MsgResult::No};
    // Both answers were "Yes", so the name is still set and this refresh searches again. The first
    // find asks, "No" clears the name, and the second server with the player is no longer listed:
    // two rows by criteria and one by search make 3.
    Click(window().pAction);
    ASSERT_TRUE(RefreshEnds());
    EXPECT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(query->FindPName(), "");
    EXPECT_EQ(servers().LineCount(), 3);

    // A cancelled or empty name searches nothing and starts nothing.
    dialogs.inputAnswers = {std::string()};
    Click(window().pFindPlayer);
    EXPECT_EQ(action().Caption(), "Refresh");
    // Still the two requests of the search and the refresh after it; the empty name added none.
    EXPECT_EQ(master.requests().size(), 2u);
}

TEST_F(BrowserTest, NewServerListDuringARefreshAsksTheMasterAgain) {
    std::vector<std::string> replies(10, Reply("S", kCtf, "baseoa", {"a"}));
    // Ten servers at two a time, each reply 300 ms late, take about 1.5 seconds, so the refresh is
    // surely still running when the first row appears.
    StartNetwork("127.0.7.6", replies, 300);
    WriteSetting(Setting::kQueriesAtATime, "2");
    Open();
    Click(window().pAction);
    ASSERT_TRUE(RunUntil([this] { return servers().LineCount() >= 1; }));
    ASSERT_EQ(master.requests().size(), 1u);
    window().mnuCMDGetServerList->trigger();
    EXPECT_EQ(action().Caption(), "Stop");
    // The request for a new list is already used up when trigger returns; left set, it would make
    // a later refresh ask the master again.
    EXPECT_FALSE(query->ForceFullRefresh());
    EXPECT_EQ(status(), "Querying Master Server.");
    EXPECT_TRUE(RunUntil([this] { return master.requests().size() == 2u; }));
    EXPECT_EQ(servers().LineCount(), 0);
    // Twenty at a time covers all ten servers at once, where two would need five slow rounds. The
    // total must be 10, not 10 plus what the abandoned refresh had counted.
    WriteSetting(Setting::kQueriesAtATime, "20");
    ASSERT_TRUE(RefreshEnds());
    EXPECT_EQ(status(), "Done, 10 Total Servers, 10 Met criteria.");
}

TEST_F(BrowserTest, CriteriaDialogWritesTheTextAndAppliesIt) {
    Open();
    f_Criteria& dialog = query->CriteriaDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("FragWatch Search Criteria"));
    EXPECT_EQ(dialog.tModName->text(), QStringLiteral("baseoa*"));
    bool sawDialog = false;
    // The handler has to be in place before the click, because the click returns only after the
    // dialog has closed.
    WhenShown(&dialog, [&] {
        sawDialog = dialog.isVisible() && !window().isVisible();
        dialog.tGameType->clear();
        // Menu entries are picked by position, so a change in the order of either menu breaks this
        // test.
        dialog.mnuModNames->actions().at(0)->trigger(); // "Any (*)"
        dialog.mnuMapNames->actions().at(5)->trigger(); // "Q3DM1"
        dialog.tServerName->setText(QStringLiteral("Clan"));
        dialog.tPing->setText(QStringLiteral("99.5"));
        dialog.tIn->setText(QStringLiteral("2"));
        QTest::mouseClick(dialog.cmdDone, Qt::LeftButton);
    });
    Click(window().pCriteria);
    EXPECT_TRUE(sawDialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(window().isVisible());
    // The stored text keeps what was typed, while the applied values are tidied: 99.5 becomes 100,
    // "Clan" becomes "Clan*" and the empty game type becomes "*", written as "Any".
    EXPECT_EQ(window().tCriteria, "GameType=Any,Name=Clan,Ping<99.5,In>2,Mod=Any,Map=Q3DM1");
    EXPECT_EQ(StoredSetting(Setting::kCriteria), window().tCriteria);
    EXPECT_EQ(query->cGametype(), "*");
    EXPECT_EQ(query->cMod(), "*");
    EXPECT_EQ(servers().SubTXT(), "Clan*\\100\\2\\*\\Q3DM1*");
    EXPECT_EQ(dialog.tServerName->text(), QStringLiteral("Clan*"));
    EXPECT_EQ(dialog.tPing->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog.tGameType->text(), QStringLiteral("*"));
    EXPECT_EQ(action().Caption(), "Refresh"); // no refresh started

    // Closed any other way, the dialog leaves the text as it was.
    WhenShown(&dialog, [&] {
        dialog.tServerName->setText(QStringLiteral("Other"));
        dialog.close();
    });
    window().mnuCMDCriteria->trigger();
    EXPECT_EQ(window().tCriteria, "GameType=Any,Name=Clan,Ping<99.5,In>2,Mod=Any,Map=Q3DM1");
    // The discarded "Other" is gone from the box as well: it shows the applied criteria again.
    EXPECT_EQ(dialog.tServerName->text(), QStringLiteral("Clan*"));
}

TEST_F(BrowserTest, SubHeaderEditAppliesTheCriteriaAndRefreshes) {
    StartNetwork("127.0.7.7",
                 {Reply("Clan one", kCtf, "baseoa", {"a"}), Reply("Other", kCtf, "baseoa", {"a"})});
    Open();
    EXPECT_EQ(servers().SubTXT(), "*\\1500\\0\\baseoa*\\*");
    // The sub-header is the lower part of the header, so half its height up from the header's
    // bottom edge is its middle. With a header of 40 and a sub-header of 20, y would be 30.
    const QPoint nameCell(
        int(servers().Geometry().ColLeft(0) + 20),
        int(servers().Geometry().HeaderHeight - servers().Geometry().SubHeaderHeight / 2));
    Click(window().pServs, nameCell);
    ASSERT_TRUE(servers().EditMode());
    QWindow* handle = window().windowHandle();
    // Removes the "*" already in the cell; without this the typed name would follow it.
    QTest::keyClick(handle, Qt::Key_Backspace);
    for (const char c : std::string("clan"))
        QTest::keyClick(handle, c);
    QTest::keyClick(handle, Qt::Key_Return);
    EXPECT_EQ(window().tCriteria, "GameType=CTF,Name=clan,Ping<1500,In>0,Mod=baseoa*,Map=*");
    EXPECT_EQ(servers().SubTXT(), "clan*\\1500\\0\\baseoa*\\*");
    // Unlike "Done" in the criteria dialog, Return here also starts a refresh. "clan*" then finds
    // "Clan one", so names match whatever their case.
    EXPECT_EQ(action().Caption(), "Stop");
    ASSERT_TRUE(RefreshEnds());
    EXPECT_EQ(names(servers()), std::vector<std::string>{"Clan one"});
}

// A bad entry in the master list is reported once and skipped; the other masters are
// asked. The demo network says so on the status line.
TEST_F(BrowserTest, BadMasterEntryToldOnceAndDemoNetworkNamed) {
    ScriptedDialogs dialogs;
    StartNetwork("127.0.34.1", {Reply("Only", kCtf, "baseoa", {"a"})});
    WriteSetting(Setting::kMaster, "127.0.34.1:27950;bad host:27950;127.0.34.1:0");
    WriteSetting(Setting::kCriteria,
                 "GameType=CTF, Name=Any, Ping<1500, In>Any, Mod=None, Map=Any");
    // The variable is set only while the window opens and removed at once, so later tests in this
    // process do not inherit it. The captions after the refreshes still name the demo network.
    qputenv("FRAGWATCH_DEMO", "1");
    Open();
    qunsetenv("FRAGWATCH_DEMO");
    EXPECT_EQ(status(), "Welcome to FragWatch (demo network)");
    for (int refresh = 0; refresh < 2; ++refresh) {
        // Forces the master list to be asked for in both refreshes, so the bad entries are met
        // twice, yet there are two messages and not four. The one good entry gets one request per
        // refresh, 2 in all.
        query->ForceFullRefresh(true);
        Click(window().pAction);
        ASSERT_TRUE(RefreshEnds());
    }
    // The default criteria take OpenArena's own base folder for no mod.
    EXPECT_EQ(status(), "Done, 1 Total Servers, 1 Met criteria. (demo network)");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text,
              "The master server \"bad host:27950\" is not host:port (a port from 1 to 65535); "
              "it is skipped. See Settings > Network.");
    EXPECT_EQ(dialogs.messages[1].text,
              "The master server \"127.0.34.1:0\" is not host:port (a port from 1 to 65535); "
              "it is skipped. See Settings > Network.");
    EXPECT_EQ(master.requests().size(), 2u);
}

// The count of servers queried moves with every reply; the status label follows it at
// its own pace and settles on the latest count, unless another caption has come since.
TEST_F(BrowserTest, QueryCountFollowsAtAPaceAndSettlesOnTheLatest) {
    Open();
    c_Q3Net& net = query->Q3Net();
    // The signals are emitted by hand, so no network is involved and the timing is the test's own.
    // The first count shows at once; 21 is overtaken by 22 while both are held back and never
    // appears.
    Q_EMIT net.QueryingServer(20, 50);
    EXPECT_EQ(status(), "Querying 20 of 50");
    Q_EMIT net.QueryingServer(21, 50);
    Q_EMIT net.QueryingServer(22, 50);
    EXPECT_EQ(status(), "Querying 20 of 50");
    Wait(0.3f);
    EXPECT_EQ(status(), "Querying 22 of 50");

    Q_EMIT net.QueryingServer(23, 50);
    Q_EMIT net.QueryingServer(24, 50);
    // The master caption comes while count 24 is still held back. The held count must be dropped,
    // or the label would jump back to "Querying 24 of 50" during the wait.
    Q_EMIT net.QueryingMaster();
    Wait(0.3f);
    EXPECT_EQ(status(), "Querying Master Server.");
}
