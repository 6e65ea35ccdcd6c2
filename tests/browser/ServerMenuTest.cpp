// The server menu and what hangs on it: the menu on a right click and on the keyboard,
// favourites, recent servers, the wait for a free slot, friends, humans and bots.
#include "tests/browser/BrowserFixture.h"

#include "browser/ServerMenu.h"
#include "browser/f_Friends.h"
#include "browser/f_RemoteConsole.h"
#include "browser/launch/Q3Launch.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/ServerRecord.h"
#include "browser/query/StatusReply.h"
#include "browser/servers/SavedList.h"
#include "browser/servers/SlotWait.h"
#include "core/SettingKeys.h"
#include "core/platform/NetworkInterfaces.h"
#include "gui/platform/DrawSurface.h"
#include "tests/ManualClock.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace browsertest;

namespace {
// Runs the browser against a fleet of scripted servers and checks what a user would notice: menu
// items, row colours, status text, saved settings, notices, and a log written by scripts in place
// of the game. A typical test starts the servers, writes settings, opens the browser, refreshes,
// and looks up a row through RowOf, since rows need not follow the order of the replies. The tests
// of waiting for a slot call OpenOn with a manual clock instead, so that polls come when the test
// advances time. Menus are found through the active popup; shownMenu returns null when no menu is
// open.
QMenu* shownMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Compares the whole text, shortcut ampersands and anything after a tab included, so callers pass
// "&Commands" and not "Commands". Returns null when nothing matches.
QAction* actionNamed(const QWidget* widget, const QString& text) {
    for (QAction* action : widget->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Clicks the item of an open menu, as the user does.
void Choose(QMenu* menu, const QString& text) {
    // A failed ASSERT leaves this function only; the calling test carries on after it.
    ASSERT_TRUE(menu && menu->isVisible()) << "no menu open for " << text.toStdString();
    QAction* action = actionNamed(menu, text);
    ASSERT_TRUE(action) << text.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// A reply whose info line has key set to value (added when it has no such key).
std::string WithKey(std::string reply, const std::string& key, const std::string& value) {
    // The backslashes on both sides keep a short key from matching the start of a longer one:
    // "\map\" is not found in "\mapname\".
    const std::string marker = "\\" + key + "\\";
    const size_t at = reply.find(marker);
    if (at == std::string::npos) {
        // The info line is the second line of the reply, so the new pair goes in front of the
        // second newline: "head\n\a\1\nplayers" with k and v becomes "head\n\a\1\k\v\nplayers".
        const size_t infoEnd = reply.find('\n', reply.find('\n') + 1);
        return reply.insert(infoEnd, marker + value);
    }
    const size_t start = at + marker.size();
    // Replaces the old value up to the next backslash or newline, whatever its length, and leaves
    // the keys after it alone.
    return reply.replace(start, reply.find_first_of("\\\n", start) - start, value);
}

// A full server: n players of n slots.
std::string Full(const std::string& name, int players, int slots) {
    // The two counts may differ: Full("Crowded", 3, 4) has Player0 to Player2 and one slot free,
    // which is how a test lets a slot open.
    std::vector<std::string> names;
    for (int i = 0; i < players; ++i)
        names.push_back("Player" + std::to_string(i));
    return WithKey(Reply(name, 4, "baseoa", names), "sv_maxclients", std::to_string(slots));
}

// The clock, dialogs and notifications are members here, while query belongs to the base class and
// would be destroyed after them. TearDown therefore resets query first, while everything the
// controller may still use is alive.
class ServerMenuTest : public BrowserTest {
protected:
    // The controller goes before the clock its timers run on.
    void TearDown() override { query.reset(); }

    // Opens the browser as Open does for other tests, but on a clock the caller picks. That clock
    // must live until query is reset. The saved state is restored before the window is shown.
    void OpenOn(Clock& onClock) {
        query = std::make_unique<c_Q3Query>(appPath, onClock);
        query->RestoreState();
        window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    // Call it only while no refresh is running: the same button reads "Stop" during a refresh, and
    // a click would end it.
    void Refresh() {
        Click(window().pAction);
        ASSERT_TRUE(RefreshEnds());
    }

    // The row that lists server number s; -1 when none does.
    int RowOf(int s) { return lists().RowOfServer(int16_t(s)); }

    void RightClickRow(int row) {
        // The click returns with the menu still open, so a test can look at it through shownMenu
        // straight away.
        QTest::mouseClick(window().pServs, Qt::RightButton, {}, RowPoint(servers(), row));
    }

    // Chooses an item of the menu bar with the mouse.
    void ChooseFromMenuBar(const QString& title, const QString& item) {
        QMenuBar* bar = window().menuBar();
        QAction* menu = actionNamed(bar, title);
        ASSERT_TRUE(menu);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu).center());
        // The popup must be visible before Choose, which fails on a hidden menu.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->menu()->isVisible(); }));
        Choose(menu->menu(), item);
    }

    // Pixels of the colour in the row's name cell.
    int MarkPixels(int row, int color) {
        // Reads the image the list is drawn into, not the screen, so other windows cannot cover
        // the pixels being counted.
        const QImage& image = window().pServs->hDC()->Image();
        // Rows start below the header: with a header of 20 and rows of 16, row 2 starts at y = 20
        // + 2 * 16 = 52. This holds while the list is scrolled to its top.
        const int top =
            int(servers().Geometry().HeaderHeight + servers().Geometry().RowHeight * float(row));
        // Counts exact matches only. Blended pixels at the edges of letters do not count, so
        // callers ask for "more than 20" on a marked row and for exactly 0 on an unmarked one.
        int count = 0;
        for (int y = top; y < top + int(servers().Geometry().RowHeight); ++y)
            for (int x = 0; x < int(servers().Geometry().ColWidth(0)); ++x)
                count += DrawSurface::FromRgb(image.pixel(x, y)) == color;
        return count;
    }

    // Here i is the place of the reply in the list given to StartNetwork or StartFleet, not a row
    // and not a server number.
    std::string AddressOf(int i) {
        return fleet.addressOf(i) + ":" + std::to_string(fleet.portOf(i));
    }

    // A game that notes each start in the log; the browser it starts again notes "back".
    void StandInGame() {
        const QString log = dir.filePath(QStringLiteral("log.txt"));
        // Creates the game directory as well as baseq3 in it; the script below needs the directory
        // to exist.
        QDir().mkpath(dir.filePath(QStringLiteral("game/baseq3")));
        const QString game = dir.filePath(QStringLiteral("game/quake3.exe"));
        // Appends one line for each start, so the log also shows how many times the game ran.
        writeScript(game, "echo game \"$@\" >> " + shellWord(log) + "\n");
        // Takes the place of the browser's own program in the test directory, so that a return
        // from the game writes a line instead of opening a second browser.
        writeScript(dir.filePath(QString::fromStdString(OwnProgramName() + ".exe")),
                    "echo back >> " + shellWord(log) + "\n");
        WriteSetting(Setting::kQuakePath, DosPath(game));
    }

    std::string GameLog() { return readBytes(dir.filePath(QStringLiteral("log.txt"))); }
    // The log keeps growing over a whole test, so times is the total of returns so far, not the
    // number since the last call.
    bool GameCameBack(int times) {
        return RunUntil([&] {
            const std::string log = GameLog();
            size_t backs = 0;
            for (size_t at = log.find("back"); at != std::string::npos;
                 at = log.find("back", at + 1))
                ++backs;
            return backs >= size_t(times);
        });
    }

    // Stands still until a test advances it, and matters only to tests that pass it to OpenOn.
    ManualClock clock;
    ScriptedDialogs dialogs;
    RecordingNotifications notifications;
};
} // namespace

TEST_F(ServerMenuTest, RightClickOpensTheMenuOfTheRowAndItsItemsAct) {
    StartNetwork("127.0.25.1",
                 {Reply("Alpha", kCtf, "baseoa", {"a"}), Reply("Bravo", kCtf, "baseoa", {"b"})});
    Open();
    Refresh();
    // Goes from address to server number to row, because the place of a server in the list is not
    // fixed by the test.
    const int bravo = RowOf(query->Q3Net().FindServer(Q3::AddressRecord(AddressOf(1))));
    ASSERT_GE(bravo, 0);

    RightClickRow(bravo);
    QMenu* menu = shownMenu();
    ASSERT_TRUE(menu);
    // The right click selects the row too, so the menu and the selection speak of the same server.
    EXPECT_EQ(servers().LineSelectedNum(), bravo);
    QStringList items;
    for (QAction* action : menu->actions())
        items << action->text();
    EXPECT_EQ(items, QStringList({"Refresh This Server", "Copy Address", "Copy Link",
                                  "Add to Favourites", "Join When a Slot Frees",
                                  "Remote Console…"}));
    Choose(menu, QStringLiteral("Copy Address"));
    EXPECT_FALSE(shownMenu());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), AddressOf(1));
    RightClickRow(bravo);
    Choose(shownMenu(), QStringLiteral("Copy Link"));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "quake3://connect/" + AddressOf(1));

    RightClickRow(bravo);
    Choose(shownMenu(), QStringLiteral("Add to Favourites"));
    // The entry is in the settings at once, without SaveState: the address, a backslash, then the
    // name.
    EXPECT_EQ(ReadSetting(Setting::kFavourites, "1"), AddressOf(1) + "\\Bravo");
    EXPECT_GT(MarkPixels(bravo, c_Q3QueryLists::kFavouriteColor), 20);
    // With two rows, 1 - bravo is the other one: 0 gives 1 and 1 gives 0.
    EXPECT_EQ(MarkPixels(1 - bravo, c_Q3QueryLists::kFavouriteColor), 0);

    RightClickRow(bravo);
    ASSERT_TRUE(shownMenu());
    // The same place in the menu now offers the opposite action, so the text has to be worked out
    // anew each time the menu opens.
    EXPECT_TRUE(actionNamed(shownMenu(), QStringLiteral("Remove from Favourites")));
    Choose(shownMenu(), QStringLiteral("Remove from Favourites"));
    // The whole section is empty: removal leaves no blank entry under key 1.
    EXPECT_TRUE(ReadSection(Setting::kFavourites).empty());
    EXPECT_EQ(MarkPixels(bravo, c_Q3QueryLists::kFavouriteColor), 0);
}

TEST_F(ServerMenuTest, TheMenuKeyAndShiftF10OpenItForTheSelectedRow) {
    StartNetwork("127.0.25.2",
                 {Reply("Alpha", kCtf, "baseoa", {"a"}), Reply("Bravo", kCtf, "baseoa", {"b"})});
    Open();
    Refresh();
    Click(window().pServs, RowPoint(servers(), 1));
    // Keeps the server number rather than the row, since the number is what the menu reports as
    // its target.
    const int16_t chosen = lists().SelectedServer();
    // Keys sent to the window handle take Qt's normal route to whatever has the focus, as real key
    // presses do.
    QWindow* handle = window().windowHandle();
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        QTest::keyClick(handle, key, modifiers);
        QMenu* menu = shownMenu();
        ASSERT_TRUE(menu) << key;
        EXPECT_EQ(query->Menu().Server(), chosen);
        // Below the selected row.
        const QPoint row = window().pServs->mapToGlobal(RowPoint(servers(), 1));
        // RowPoint is a point inside the row, so the menu's top edge is allowed to differ from it
        // by up to one row height.
        EXPECT_NEAR(menu->pos().y(), row.y(), servers().Geometry().RowHeight);
        // Closes the menu before the next round; otherwise shownMenu could find the old one and
        // hide a key that does nothing.
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_FALSE(shownMenu());
    }
    QTest::keyClick(handle, Qt::Key_F10);
    EXPECT_FALSE(shownMenu()) << "F10 alone";

    // "Refresh This Server" asks it alone; its row and its players follow.
    const std::string record = Q3::ToSavedRow(query->Q3Net().Server(chosen))[Q3::pRecord];
    const int s = Q3::AddressText(record) == AddressOf(0) ? 0 : 1;
    fleet.setReply(s, Reply("Bravo renamed", kCtf, "baseoa", {"b", "c", "d"}));
    const uint64_t before = fleet.requests();
    QTest::keyClick(handle, Qt::Key_Menu);
    Choose(shownMenu(), QStringLiteral("Refresh This Server"));
    ASSERT_TRUE(RunUntil(
        [&] { return servers().LineSelectedText().find("renamed") != std::string::npos; }));
    // Exactly one more request reached the fleet, so the other server was not asked.
    EXPECT_EQ(fleet.requests(), before + 1);
    EXPECT_EQ(servers().LineCount(), 2);
    // The answer replaced the row and kept the selection; nothing was added or moved.
    EXPECT_EQ(servers().LineSelectedNum(), 1);
    // The new reply names b, c and d, and they appear without another click on the row.
    EXPECT_EQ(lists().pList.LineCount(), 3);
    EXPECT_NE(status().find("Bravo renamed answered: 3/"), std::string::npos) << status();
}

TEST_F(ServerMenuTest, FavouritesAreQueriedWhateverTheMasterLists) {
    // The master lists the first server only; the other two are favourites.
    StartFleet("127.0.25.3", {Reply("Listed", kCtf, "baseoa", {"a"}),
                              Reply("Favourite one", kCtf, "baseoa", {"b"}),
                              Reply("Favourite two", kCtf, "baseoa", {"c"})});
    // Held by pointer so that the test can destroy it halfway and leave the browser without a
    // master that answers.
    auto listing = std::make_unique<TestMaster>();
    MasterOptions listed;
    listed.address = "127.0.25.3";
    listed.records = {Q3::AddressRecord(AddressOf(0))};
    std::string error;
    ASSERT_TRUE(listing->start(listed, &error)) << error;
    // The second entry has nothing after the backslash: a favourite may be saved without a name.
    WriteSection(Setting::kFavourites,
                 {{"1", AddressOf(1) + "\\Old name"}, {"2", AddressOf(2) + "\\"}});
    Open();
    Refresh();
    // One server from the master plus two favourites it does not list.
    EXPECT_EQ(servers().LineCount(), 3);
    EXPECT_EQ(status(), "Done, 3 Total Servers, 3 Met criteria.");
    // A favourite keeps the name it answered with.
    EXPECT_EQ(ReadSetting(Setting::kFavourites, "1"), AddressOf(1) + "\\Favourite one");

    // A silent master: the favourites still come, while the refresh waits for its list.
    listing.reset();
    query->ForceFullRefresh(true);
    Click(window().pAction);
    // Only the favourites can appear now, as the listed server was known through the master alone.
    ASSERT_TRUE(RunUntil([&] { return servers().LineCount() == 2; }));
    // The rows are there although the refresh is still running, so favourites do not wait for the
    // master's list.
    EXPECT_EQ(action().Caption(), "Stop");
    servers().Refresh(); // as the next tick of the refresh timer does
    for (int row = 0; row < 2; ++row)
        EXPECT_GT(MarkPixels(row, c_Q3QueryLists::kFavouriteColor), 20) << row;
    // Ends the refresh, which is still waiting for the master.
    Click(window().pAction);
}

TEST_F(ServerMenuTest, ShowFavouritesOnlyFiltersTheListAndTheCriteriaStillApply) {
    StartNetwork("127.0.25.4",
                 {Reply("Plain", kCtf, "baseoa", {"a"}), Reply("Liked", kCtf, "baseoa", {"b"}),
                  Reply("Liked but FFA", kFfa, "baseoa", {"c"})});
    WriteSection(Setting::kFavourites,
                 {{"1", AddressOf(1) + "\\Liked"}, {"2", AddressOf(2) + "\\Liked but FFA"}});
    Open();
    Refresh();
    ASSERT_EQ(servers().LineCount(), 2); // the FFA server fails the criteria

    ChooseFromMenuBar(QStringLiteral("&Commands"), QStringLiteral("Show &Favourites Only"));
    EXPECT_TRUE(window().mnuCMDFavouritesOnly->isChecked());
    // One of three is left: "Plain" is no favourite, and the FFA server is a favourite but fails
    // the criteria.
    ASSERT_EQ(servers().LineCount(), 1);
    // Columns are separated by backslashes, so the six characters with the backslash tell "Liked"
    // from "Liked but FFA".
    EXPECT_EQ(servers().LineSelectedText().substr(0, 6), "Liked\\");
    Refresh();
    EXPECT_EQ(servers().LineCount(), 1);
    // The filter limits what is shown, not what is asked: the total still counts all three
    // servers.
    EXPECT_EQ(status(), "Done, 3 Total Servers, 1 Met criteria.");
    ChooseFromMenuBar(QStringLiteral("&Commands"), QStringLiteral("Show &Favourites Only"));
    // The hidden row returns without a refresh here, because it was received during this same run.
    EXPECT_EQ(servers().LineCount(), 2);
    ChooseFromMenuBar(QStringLiteral("&Commands"), QStringLiteral("Show &Favourites Only"));

    // Kept across a restart. The rows left out were not kept: turning it off refreshes.
    query->SaveState();
    query.reset();
    Open();
    EXPECT_TRUE(window().mnuCMDFavouritesOnly->isChecked());
    EXPECT_EQ(servers().LineCount(), 1);
    ChooseFromMenuBar(QStringLiteral("&Commands"), QStringLiteral("Show &Favourites Only"));
    EXPECT_FALSE(window().mnuCMDFavouritesOnly->isChecked());
    // Nothing is clicked for this refresh; unticking the item started it, and the test only waits
    // for its end.
    ASSERT_TRUE(RefreshEnds());
    EXPECT_EQ(servers().LineCount(), 2);
    EXPECT_EQ(ReadSetting(Setting::kFavouritesOnly), "0");
}

TEST_F(ServerMenuTest, EveryLaunchRecordsTheServerInRecentServers) {
    StartNetwork("127.0.25.5",
                 {Reply("First", kCtf, "baseoa", {"a"}), Reply("Second", kCtf, "baseoa", {"b"}),
                  Reply("Third", kCtf, "baseoa", {"c"})});
    StandInGame();
    WriteSetting(Setting::kPunkBuster, "0");
    // Two launches, each from a fresh start of the browser.
    for (const int server : {0, 1}) {
        Open();
        // The second round may find the rows that the first one saved, and then needs no refresh.
        if (servers().LineCount() == 0)
            Refresh();
        ASSERT_TRUE(lists().SelectServerRow(
            int16_t(query->Q3Net().FindServer(Q3::AddressRecord(AddressOf(server))))));
        Click(window().pLaunch);
        ASSERT_TRUE(query->AllDone());
        // Both rounds write to one log, so server 0 waits for one return and server 1 for two in
        // all.
        ASSERT_TRUE(GameCameBack(server + 1));
        query->SaveState();
        query.reset();
    }

    Open();
    const auto& recent = query->Recent().Entries();
    // Entries run from the newest launch to the oldest, so the server launched last comes first.
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0].name, "Second");
    EXPECT_EQ(recent[1].name, "First");
    EXPECT_EQ(Q3::AddressText(recent[1].record), AddressOf(0));

    // The menu lists them newest first; the listed one is selected.
    Click(window().pServs, RowPoint(servers(), 2));
    ChooseFromMenuBar(QStringLiteral("&Commands"), QStringLiteral("&Recent Servers"));
    QMenu* menu = window().mnuCMDRecent;
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    ASSERT_EQ(menu->actions().size(), 2);
    // The name is followed by a tab and more text, hence the check of the start only.
    EXPECT_TRUE(menu->actions()[0]->text().startsWith(QStringLiteral("Second\t")));
    // Passes the item's own text back, because Choose compares it whole, the part after the tab
    // included.
    Choose(menu, menu->actions()[1]->text());
    EXPECT_EQ(servers().LineSelectedText().substr(0, 6), "First\\");

    // One that is not listed is queried and added.
    servers().ClearLines();
    servers().Refresh();
    ChooseFromMenuBar(QStringLiteral("&Commands"), QStringLiteral("&Recent Servers"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    Choose(menu, menu->actions()[0]->text());
    // The list was emptied above, so this single row can only come from the query that the menu
    // item started.
    ASSERT_TRUE(RunUntil([&] { return servers().LineCount() == 1; }));
    EXPECT_EQ(servers().LineSelectedText().substr(0, 7), "Second\\");
}

TEST_F(ServerMenuTest, JoinWhenASlotFreesLaunchesOnceTheServerHasOne) {
    StartNetwork("127.0.25.6", {Full("Crowded", 4, 4)});
    StandInGame();
    OpenOn(clock);
    Refresh();
    ASSERT_EQ(servers().LineCount(), 1);
    int requests = 0;
    // Connected after the refresh, so that the refresh's own queries are not counted.
    QObject::connect(&fleet, &TestFleet::requestReceived, [&] { ++requests; });

    RightClickRow(0);
    Choose(shownMenu(), QStringLiteral("Join When a Slot Frees"));
    EXPECT_TRUE(query->Waiting());
    EXPECT_EQ(action().Caption(), "Stop");
    // The first query goes out at once; the clock has not been advanced yet.
    ASSERT_TRUE(RunUntil([&] { return requests == 1; }));
    ASSERT_TRUE(RunUntil([&] { return status() == "Waiting for a slot on Crowded (4/4)"; }))
        << status();
    // Never sooner than every three seconds.
    clock.AdvanceMs(SlotWait::kPollMs - 1);
    // Real time has to pass here as well: a query sent too soon needs a chance to reach the fleet
    // before the count is checked.
    Wait(0.2f);
    EXPECT_EQ(requests, 1);
    // Completes the interval: kPollMs - 1 was not enough, and one more millisecond is.
    clock.AdvanceMs(1);
    ASSERT_TRUE(RunUntil([&] { return requests == 2; }));
    EXPECT_FALSE(query->AllDone());
    EXPECT_TRUE(GameLog().empty()) << "no launch while the server is full";

    // A slot frees: the next query sees it, and the game starts once.
    fleet.setReply(0, Full("Crowded", 3, 4));
    // The new reply is set before the clock moves, so the third query is the one that finds 3 of 4
    // slots taken.
    clock.AdvanceMs(SlotWait::kPollMs);
    ASSERT_TRUE(RunUntil([&] { return query->AllDone(); }));
    ASSERT_TRUE(GameCameBack(1));
    EXPECT_FALSE(query->Waiting());
    ASSERT_EQ(notifications.notices.size(), 1u);
    EXPECT_EQ(notifications.notices[0].summary, "A slot is free on Crowded");
    EXPECT_EQ(query->Recent().Entries().at(0).name, "Crowded");
    // Ten more intervals bring no query. The total stays at three: one at the start, one after the
    // first interval, and one that found the slot.
    clock.AdvanceMs(10 * SlotWait::kPollMs);
    Wait(0.3f);
    EXPECT_EQ(requests, 3);
    const std::string log = GameLog();
    // Two lines make one launch: "game" from the game's script and "back" from the browser's.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

TEST_F(ServerMenuTest, AWaitEndsOnStopAnotherRefreshClosingOrSilence) {
    // One way to end a wait: how names it in failure messages, end carries it out, status is the
    // text expected right afterwards, and messages is the number of dialogs it may show.
    struct Case {
        const char* how;
        std::function<void()> end;
        std::string status;
        size_t messages;
    };
    // Only silence shows a dialog, since in the other three cases the user acted. Another refresh
    // overwrites the status with its own text, so its row expects that.
    const Case cases[] = {
        {"Stop", [this] { Click(window().pAction); }, "Stopped waiting for a slot on Crowded.", 0},
        {"refresh", [this] { window().mnuCMDGetServerList->trigger(); }, "Querying Master Server.",
         0},
        {"close", [this] { window().close(); }, "Stopped waiting for a slot on Crowded.", 0},
        {"silence",
         [this] {
             fleet.setReply(0, "");
             // Both ends of the range count: with queries every 3 seconds and a limit of 30, the
             // loop runs 11 times and moves the clock by 33 seconds. The short wait in each round
             // lets the query of that round be sent.
             for (int64_t ms = 0; ms <= SlotWait::kSilenceMs; ms += SlotWait::kPollMs) {
                 clock.AdvanceMs(SlotWait::kPollMs);
                 Wait(0.05f);
             }
         },
         "Stopped waiting for a slot on Crowded.", 1},
    };
    StartNetwork("127.0.25.7", {Full("Crowded", 2, 2)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The round before left a free slot in the reply; the server has to be full again before
        // the browser opens.
        fleet.setReply(0, Full("Crowded", 2, 2));
        dialogs.messages.clear();
        OpenOn(clock);
        // Rows may have been restored from an earlier round, and then no refresh is needed.
        if (servers().LineCount() == 0)
            Refresh();
        Click(window().pServs, RowPoint(servers(), 0));
        Click(window().pServs, RowPoint(servers(), 0));
        QTest::keyClick(window().windowHandle(), Qt::Key_Menu);
        Choose(shownMenu(), QStringLiteral("Join When a Slot Frees"));
        // Compares the start only: rfind from position 0 finds the text just there, whatever
        // follows it.
        ASSERT_TRUE(RunUntil([&] { return status().rfind("Waiting for a slot", 0) == 0; }));
        c.end();
        EXPECT_FALSE(query->Waiting());
        EXPECT_EQ(status(), c.status);
        // An ASSERT, because messages[0] is read next and must exist.
        ASSERT_EQ(dialogs.messages.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(dialogs.messages[0].text,
                      "Crowded has not answered for 30 seconds; FragWatch stopped waiting for a "
                      "slot on it.");
        }
        // A slot opens after the wait has ended and three intervals go by. A wait that was still
        // alive would now show a notice and write the launch file.
        fleet.setReply(0, Full("Crowded", 1, 2));
        clock.AdvanceMs(3 * SlotWait::kPollMs);
        Wait(0.2f);
        EXPECT_TRUE(notifications.notices.empty());
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Q3Launch.bat"))));
        // The case that starts a refresh can leave it running on the manual clock; it is stopped
        // before the controller goes.
        if (action().Caption() == "Stop")
            Click(window().pAction);
        // Each round gets a controller of its own, so no wait carries over to the next.
        query.reset();
    }
}

// A name far beyond what the engine sends is held to the engine's limit: the row is drawn
// and a click on it fills the details as for any server.
TEST_F(ServerMenuTest, AnOverlongServerNameIsHeldToTheEnginesLimit) {
    StartNetwork("127.0.25.10", {Reply(std::string(10000, 'W'), kCtf, "baseoa", {"Sarge"}),
                                 Reply("Short", kCtf, "baseoa", {"Visor"})});
    Open();
    Refresh();
    const int16_t s = query->Q3Net().FindServer(Q3::AddressRecord(AddressOf(0)));
    ASSERT_GE(s, 0);
    // The 10000 characters are cut to exactly kMaxInfoValue when the reply is taken in, so what
    // uses the name later sees the short one.
    EXPECT_EQ(query->Q3Net().Server(s).name, std::string(Q3::kMaxInfoValue, 'W'));
    Click(window().pServs, RowPoint(servers(), RowOf(s)));
    // In this literal a backslash and the digit 0 follow the name; it is not a null character.
    EXPECT_TRUE(RunUntil([this] { return lists().pList.LineTextByKey("0") == "Sarge\\0"; }));
}

// A master may list many servers that all show a friend's name: one notice a friend, naming
// the server with the lowest ping.
TEST_F(ServerMenuTest, AFriendOnManyServersIsToldInOneNotice) {
    constexpr int kServers = 40;
    constexpr int kNearest = 7;
    std::vector<std::string> replies;
    // Sarge is on all 40 servers, once without the colour code, and Visor only on server 3.
    for (int i = 0; i < kServers; ++i)
        replies.push_back(Reply("Arena " + std::to_string(i), kCtf, "baseoa",
                                i == 3 ? std::vector<std::string>{"Sarge", "Visor"}
                                       : std::vector<std::string>{"^1Sarge"}));
    StartNetwork("127.0.25.9", replies, 80);
    // Server 7 alone answers without delay, so it has the lowest ping and should be the one named.
    fleet.setDelay(kNearest, 0);
    WriteSetting(Setting::kFriends, "1", "Sarge");
    WriteSetting(Setting::kFriends, "2", "Visor");
    Open();
    Refresh();
    // One notice for each friend, although there are 41 sightings: Sarge on 40 servers and Visor
    // on one.
    ASSERT_EQ(notifications.notices.size(), 2u);
    EXPECT_EQ(notifications.notices[0].summary,
              "Sarge is playing on Arena 7 and on 39 other servers");
    EXPECT_EQ(notifications.notices[1].summary, "Visor is playing on Arena 3");
    Refresh(); // still there: nothing new
    EXPECT_EQ(notifications.notices.size(), 2u);
}

TEST_F(ServerMenuTest, AFriendMarksTheRowAndIsToldOncePerAppearance) {
    StartNetwork("127.0.25.8", {Reply("Friendly", kCtf, "baseoa", {"^1Sar^7ge", "Visor"}),
                                Reply("Other", kCtf, "baseoa", {"Grunt"})});
    Open();
    // "&Settings" > "F&riends": a name typed and added.
    WhenShown(&query->FriendsDialog(), [this] {
        // Runs while the dialog is open. It has to click Done, because the trigger below returns
        // only once the dialog is closed.
        f_Friends& d = query->FriendsDialog();
        QTest::keyClicks(d.tName, QStringLiteral("SARGE"));
        QTest::mouseClick(d.cmdAdd, Qt::LeftButton);
        // Typed without clearing the field: adding a name empties it, or the message below would
        // quote "SARGEsarge".
        QTest::keyClicks(d.tName, QStringLiteral("sarge"));
        QTest::mouseClick(d.cmdAdd, Qt::LeftButton); // the same friend again: refused
        QTest::mouseClick(d.cmdDone, Qt::LeftButton);
    });
    window().mnuSetFriends->trigger();
    // Saved as it was typed; upper and lower case matter only in that they are ignored when names
    // are compared.
    EXPECT_EQ(ReadSetting(Setting::kFriends, "1"), "SARGE");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The name \"sarge\" is in the list already.");

    Refresh();
    const int friendly = RowOf(query->Q3Net().FindServer(Q3::AddressRecord(AddressOf(0))));
    // "^1Sar^7ge" counts as the friend "SARGE": colour codes and case are both left out of the
    // comparison.
    EXPECT_GT(MarkPixels(friendly, c_Q3QueryLists::kFriendColor), 20);
    EXPECT_EQ(MarkPixels(1 - friendly, c_Q3QueryLists::kFriendColor), 0);
    ASSERT_EQ(notifications.notices.size(), 1u);
    // The notice spells the name as the friends list does, not as the server sent it.
    EXPECT_EQ(notifications.notices[0].summary, "SARGE is playing on Friendly");

    Refresh(); // still there: nothing new
    EXPECT_EQ(notifications.notices.size(), 1u);
    fleet.setReply(0, Reply("Friendly", kCtf, "baseoa", {"Visor"}));
    // This refresh without the friend is needed: it ends the first appearance, so that the next
    // sighting counts as a new one.
    Refresh(); // gone
    EXPECT_EQ(notifications.notices.size(), 1u);
    fleet.setReply(1, Reply("Other", kCtf, "baseoa", {"Grunt", "sarge"}));
    Refresh(); // back, elsewhere
    ASSERT_EQ(notifications.notices.size(), 2u);
    EXPECT_EQ(notifications.notices[1].summary, "SARGE is playing on Other");
}

TEST_F(ServerMenuTest, BotsAreMarkedAndTheHumansCounted) {
    // A real OpenArena server's reply with two bots (ping 0); then a human joins it.
    const std::string capture =
        readBytes(fixturePath(QStringLiteral("openarena/oa-getstatus-ctf-4bots.bin")));
    // Stops the test here if the captured reply could not be read, instead of failing later on
    // counts.
    ASSERT_FALSE(capture.empty());
    StartNetwork("127.0.25.12", {capture});
    Open();
    // The second round adds one player line with score 3 and ping 48. A ping above 0 makes that
    // player a human, so the count goes from 0 to 1.
    for (const auto& [reply, humans] :
         {std::pair{capture, " 0"}, std::pair{capture + "3 48 \"^3Human\"\n", " 1"}}) {
        fleet.setReply(0, reply);
        Refresh();
        ASSERT_EQ(servers().LineCount(), 1);
        Click(window().pServs, RowPoint(servers(), 0));
        // Called by hand so that the detail lists are up to date before they are read.
        lists().CheckUpdates();
        const std::string humansLine = lists().oList.LineTextByKey("23");
        // Keeps the part before the backslash; the value in the list starts with a space.
        EXPECT_EQ(humansLine.substr(0, humansLine.find('\\')), humans);
        EXPECT_EQ(lists().oList.LineTextByKey("22").substr(0, 7), "Humans:");
        // The two bots are drawn grey; a human is not.
        const QImage& image = window().pPlayers->hDC()->Image();
        // The bots are expected in rows 0 and 1 and the human in row 2. Bot rows need at least one
        // pixel of the bot colour, other rows none.
        c_PicList& players = lists().pList;
        for (int row = 0; row < players.LineCount(); ++row) {
            const int top =
                int(players.Geometry().HeaderHeight + players.Geometry().RowHeight * float(row));
            int grey = 0;
            for (int y = top; y < top + int(players.Geometry().RowHeight); ++y)
                for (int x = 0; x < image.width(); ++x)
                    grey += DrawSurface::FromRgb(image.pixel(x, y)) == c_Q3QueryLists::kBotColor;
            EXPECT_EQ(grey > 0, row < 2) << row;
        }
    }
}

TEST_F(ServerMenuTest, DamagedSavedEntriesAreToldOnceAndTheRestIsKept) {
    // Sound settings that should survive next to the damaged entries; the game type is checked
    // again below.
    WriteSetting(Setting::kCriteria, "GameType=FFA,Name=*,Ping<900,In>0,Mod=*,Map=*");
    SettingsSection favourites{{"1", "127.0.25.10:27960\\Good"}, {"2", "not an address\\x"}};
    for (int i = 3; i <= 10000; ++i)
        favourites.emplace_back(std::to_string(i), "10.1." + std::to_string(i / 200) + "." +
                                                       std::to_string(i % 200 + 1) + ":27960\\F");
    WriteSection(Setting::kFavourites, favourites);
    WriteSection(Setting::kFriends, {{"1", "Sarge"}, {"2", "Esc\x1b[2Jape"}});
    Open();
    // Damage in two sections, and too many entries in one of them, still make a single message.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
    const std::string& text = dialogs.messages[0].text;
    EXPECT_NE(text.find("Favourites 2: \"not an address\\x\" is no server address"),
              std::string::npos);
    // Of 10000 entries one is refused, which leaves 9999; 1000 are kept, so 8999 are beyond the
    // limit.
    EXPECT_NE(text.find("Favourites: 8999 entries beyond the 1000 kept"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Friends 2: "), std::string::npos);
    EXPECT_EQ(query->Favourites().Entries().size(), FavouriteServers::kMax);
    // The second name contains an escape character and is refused; the name before it stays.
    EXPECT_EQ(query->Friends().Names(), std::vector<std::string>{"Sarge"});
    EXPECT_EQ(query->cGametype(), "FFA");

    // Stored again without the refused entries: the next start says nothing.
    query.reset();
    // The recorder outlives the controller, so the message of the first start has to be cleared by
    // hand.
    dialogs.messages.clear();
    Open();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(query->Favourites().Entries().size(), FavouriteServers::kMax);
    EXPECT_EQ(Q3::AddressText(query->Favourites().Entries()[0].record), "127.0.25.10:27960");
}

// The pictures of the README: a list with favourites and a friend marked (the selected
// server has bots), and the server menu open on a row. Saved as build/render/
// browser-marks.png and browser-menu.png; run under Xvfb with QT_QPA_PLATFORM=xcb these
// are pictures from a real screen.
TEST_F(ServerMenuTest, ScreenshotsOfTheMarksAndTheMenu) {
    const std::string bots =
        readBytes(fixturePath(QStringLiteral("openarena/oa-getstatus-ctf-4bots.bin")));
    StartNetwork("127.0.25.11",
                 {Reply("^1Rocket^7 Arena CTF", kCtf, "baseoa", {"^1Sarge", "Grunt", "Anarki"}),
                  bots + "7 52 \"^5Visor\"\n",
                  Reply("Midnight ^5Flags", kCtf, "baseoa", {"Klesk", "^3Doom"}),
                  Reply("^2Green^7Hill CTF 24/7", kCtf, "baseoa", {"Hunter", "Bones", "Orbb"}),
                  Reply("Casual Capture", kCtf, "baseoa", {"Slash"}),
                  Full("^6Purple^7 Haze", 8, 8)});
    WriteSection(Setting::kFavourites, {{"1", AddressOf(1) + "\\"}, {"2", AddressOf(3) + "\\"}});
    WriteSection(Setting::kFriends, {{"1", "Doom"}});
    QFile::copy(QStringLiteral(SUITE_BUILD_DIR "/suite/PDeck.bmp"),
                dir.filePath(QStringLiteral("PDeck.bmp")));
    Open();
    Refresh();
    ASSERT_EQ(servers().LineCount(), 6);
    const QString renders = QStringLiteral(SUITE_BUILD_DIR "/render");
    QDir().mkpath(renders);
    Click(window().pServs,
          RowPoint(servers(), RowOf(query->Q3Net().FindServer(Q3::AddressRecord(AddressOf(1))))));
    // Two bots from the captured reply and the added Visor make three; waiting for them keeps the
    // picture from showing an empty player list.
    ASSERT_TRUE(RunUntil([this] { return lists().pList.LineCount() == 3; }));
    Wait(0.2f);
    EXPECT_TRUE(window().grab().save(renders + QStringLiteral("/browser-marks.png")));

    const int row = RowOf(query->Q3Net().FindServer(Q3::AddressRecord(AddressOf(5))));
    RightClickRow(row);
    QMenu* menu = shownMenu();
    ASSERT_TRUE(menu);
    lists().CheckUpdates(); // as the main loop does
    // Puts the menu at a fixed offset from the row, so that the picture does not depend on where
    // the click opened it.
    menu->move(window().pServs->mapToGlobal(RowPoint(servers(), row) + QPoint(60, 4)));
    Wait(0.2f);
    // Highlights the fourth item, which is "Add to Favourites" here: server 5 is not among the two
    // favourites.
    menu->setActiveAction(menu->actions().at(3));
    RunPendingEvents();
    // The menu is a window of its own and is missing from a picture of the main window, so it is
    // painted on at its place over that window.
    QPixmap picture = window().grab();
    QPainter painter(&picture);
    painter.drawPixmap(window().mapFromGlobal(menu->pos()), menu->grab());
    // The painter has to let go of the picture before it is saved.
    painter.end();
    EXPECT_TRUE(picture.save(renders + QStringLiteral("/browser-menu.png")));
    QTest::keyClick(menu, Qt::Key_Escape);
}

TEST_F(ServerMenuTest, RemoteConsoleOpensOneWindowPerServerThatWorksWhileARefreshRuns) {
    // Slow answers keep the next refresh running; the fleet never answers a console.
    StartNetwork("127.0.80.21", {Reply("^1Alpha", kCtf, "baseoa", {"a"})});
    // Longer than the delay of 2000 set below, so the server counts as slow and not as silent
    // while the console is tried.
    WriteSetting(Setting::kQueryTimeOut, "3000");
    Open();
    Refresh();
    // Looks for visible windows only: a closed console may still exist, but it does not count as
    // open.
    const auto consoles = [] {
        std::vector<f_RemoteConsole*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* console = qobject_cast<f_RemoteConsole*>(widget);
                console && console->isVisible())
                found.push_back(console);
        return found;
    };
    RightClickRow(0);
    Choose(shownMenu(), QStringLiteral("Remote Console…"));
    ASSERT_EQ(consoles().size(), 1u);
    f_RemoteConsole* console = consoles()[0];
    EXPECT_EQ(console->Server(), AddressOf(0));
    // The colour code of "^1Alpha" does not reach the title.
    EXPECT_TRUE(console->windowTitle().contains(QStringLiteral("Alpha (") +
                                                QString::fromStdString(AddressOf(0))));

    // Set after the first refresh, which could therefore finish quickly; only the next one is
    // slowed.
    fleet.setDelay(0, 2000);
    Click(window().pAction);
    ASSERT_EQ(action().Caption(), "Stop");
    QTest::keyClicks(console->tPassword, QStringLiteral("pw"));
    QTest::keyClicks(console->tCommand, QStringLiteral("status"));
    QTest::keyClick(console->tCommand, Qt::Key_Return);
    EXPECT_EQ(action().Caption(), "Stop") << "the console answers while the refresh runs";
    EXPECT_TRUE(console->Output().startsWith(QStringLiteral("] status")));
    ASSERT_TRUE(RunUntil([&] {
        return console->Output().contains(QString::fromStdString("No answer from " + AddressOf(0)));
    }));

    // Again on the same server: the same window, the same pane.
    console->close();
    // Triggers the item without opening the menu again; it still acts on the server the menu was
    // last opened for.
    query->Menu().mnuSrvConsole->trigger();
    // Comparing the pointers shows that the old window came back, rather than a second one with
    // the same title.
    ASSERT_EQ(consoles(), std::vector<f_RemoteConsole*>{console});
    // Closing forgets the password but keeps the output, so the earlier command and its result can
    // still be read.
    EXPECT_TRUE(console->tPassword->text().isEmpty());
    EXPECT_TRUE(console->Output().contains(QStringLiteral("No answer")));
}

TEST_F(ServerMenuTest, ALocalNetworkServerIsMarkedAndItsSettingsSaySo) {
    const std::string address = "127.0.143.60";
    StartFleet(address,
               {Reply("Public", kCtf, "baseoa", {"a"}), Reply("Lan", kCtf, "baseoa", {"b"})});
    MasterOptions masterOptions; // lists the first server alone
    masterOptions.address = address;
    masterOptions.port = 27950;
    // With only the first server in the master's list, the second one can be found through the
    // local network alone.
    masterOptions.records = {Q3::MakeRecord(fleet.addressOf(0), fleet.portOf(0))};
    std::string error;
    ASSERT_TRUE(master.start(masterOptions, &error)) << error;
    // The local search must include the port of the second server, or it would go unnoticed.
    WriteSetting(Setting::kLanPorts, std::to_string(fleet.portOf(1)));
    // Kept so that it can be put back: lan lives only as long as this test, and the global setting
    // must not point to it afterwards.
    NetworkInterfaces* before = &NetworkInterfaces::current();
    NamedNetworkInterfaces lan{{{"test0", QHostAddress(QStringLiteral("127.0.143.1")), 24,
                                 QHostAddress(QString::fromStdString(address))}}};
    NetworkInterfaces::setCurrent(&lan);
    Open();
    Refresh();
    // Put back before the test's own ASSERTs. A failed ASSERT inside Refresh leaves only that
    // helper, so this line is still reached; an ASSERT added above it in this body could skip it.
    NetworkInterfaces::setCurrent(before);

    ASSERT_EQ(servers().LineCount(), 2);
    const int lanRow = RowOf(query->Q3Net().FindServer(Q3::MakeRecord(address, fleet.portOf(1))));
    ASSERT_GE(lanRow, 0);
    EXPECT_GT(MarkPixels(lanRow, c_Q3QueryLists::kLanColor), 20);
    // The server that came from the master carries no mark.
    EXPECT_EQ(MarkPixels(1 - lanRow, c_Q3QueryLists::kLanColor), 0);
    Click(window().pServs, RowPoint(servers(), lanRow));
    lists().CheckUpdates();
    // Gives the part of a detail line before the backslash, or the whole text when there is none.
    const auto line = [&](const char* key) {
        const std::string text = lists().oList.LineTextByKey(key);
        return text.substr(0, text.find('\\'));
    };
    EXPECT_EQ(line("24"), "Found on:");
    EXPECT_EQ(line("25"), " Local network");
    // The server's own count of humans (none: the fleet says 0) over its player lines.
    EXPECT_EQ(line("23"), " 0");
    Click(window().pServs, RowPoint(servers(), 1 - lanRow));
    lists().CheckUpdates();
    // For a server from the master the line is absent, not filled with another source.
    EXPECT_EQ(line("24"), "");
}
