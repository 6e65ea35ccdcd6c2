// The browser's window as assistive technology reads it after a refresh over the local
// test network, and what the keyboard reaches in it.
#include "tests/browser/BrowserFixture.h"

#include "browser/controls/ControlsAccessible.h"
#include "browser/lines/PicListLines.h"

#include <QAccessible>

using namespace browsertest;

namespace {
QString Name(QAccessibleInterface* iface) {
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}
} // namespace

TEST_F(BrowserTest, ScreenReaderReadsTheListsAsShownAndPressesRefresh) {
    InstallControlsAccessibility(&c_Q3Query::StripQ3Chars);
    // Both replies fit the criteria stored by SetUp: CTF, baseoa and at least one player. The ^1,
    // ^7 and ^5 colour codes are there to be stripped, so "^1Rocket^7 Arena" must read "Rocket
    // Arena".
    StartNetwork("127.0.7.50", {Reply("^1Rocket^7 Arena", kCtf, "baseoa", {"Sarge", "Grunt"}),
                                Reply("Midnight ^5Flags", kCtf, "baseoa", {"Klesk"})});
    Open();
    QAccessibleInterface* refresh = QAccessible::queryAccessibleInterface(window().pAction);
    ASSERT_NE(refresh, nullptr);
    ASSERT_EQ(refresh->role(), QAccessible::Button);
    ASSERT_EQ(Name(refresh), "Refresh");
    refresh->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The wait for "Stop" has to come before RefreshEnds, which waits for the caption "Refresh":
    // that caption also stands before the refresh begins, so RefreshEnds could return at once.
    ASSERT_TRUE(RunUntil([this] { return action().Caption() == "Stop"; }));
    EXPECT_EQ(Name(refresh), "Stop");
    ASSERT_TRUE(RefreshEnds());
    ASSERT_EQ(servers().LineCount(), 2);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window().pServs);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Name(list), "Servers");
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_EQ(table->columnCount(), servers().ColumnCount());
    EXPECT_EQ(table->columnDescription(0), "Server Name");
    for (int r = 0; r < table->rowCount(); ++r) {
        // The expected text is built from the list's own line, split into cells, stripped and
        // trimmed, so the table is checked against what the list holds, cell by cell.
        const auto cells = PicListLines::Split(servers().Line(r));
        for (int c = 0; c < table->columnCount(); ++c) {
            const QString shown =
                QString::fromStdString(c_Q3Query::StripQ3Chars(cells[size_t(c)])).trimmed();
            EXPECT_EQ(Name(table->cellAt(r, c)), shown) << r << "," << c;
        }
    }
    QStringList names{Name(table->cellAt(0, 0)), Name(table->cellAt(1, 0))};
    // Sorted because the test does not fix which server comes first; the row of Rocket Arena is
    // looked up below for the same reason.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Midnight Flags", "Rocket Arena"}));

    QAccessibleInterface* statusLine = QAccessible::queryAccessibleInterface(window().pStatus);
    EXPECT_EQ(statusLine->role(), QAccessible::StaticText);
    EXPECT_EQ(Name(statusLine), QString::fromStdString(status()));

    // Selecting a server through the table shows its players in theirs.
    const int rocket = Name(table->cellAt(0, 0)) == "Rocket Arena" ? 0 : 1;
    ASSERT_TRUE(table->selectRow(rocket));
    QAccessibleInterface* players = QAccessible::queryAccessibleInterface(window().pPlayers);
    ASSERT_NE(players->tableInterface(), nullptr);
    EXPECT_EQ(Name(players), "Players");
    // Rocket Arena has two players, Sarge and Grunt, and the other server only Klesk, so two rows
    // show that the right server was selected.
    ASSERT_TRUE(RunUntil([&] { return players->tableInterface()->rowCount() == 2; }));
}

TEST_F(BrowserTest, TabGoesAlongTheTopRowTheServerListAndTheButtons) {
    Open();
    std::vector<QWidget*> order;
    QWidget* w = window().pGameType;
    // Follows the focus chain once round from the game type and keeps the widgets that Tab would
    // stop at: those that take tab focus, are visible and are enabled. The limit of 20 is a
    // backstop for the loop.
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            order.push_back(w);
        w = w->nextInFocusChain();
    } while (w != window().pGameType && order.size() < 20);
    const std::vector<QWidget*> expected{
        window().pGameType, window().pPlaydeck,   window().pCriteria, window().pServs,
        window().pAction,   window().pFindPlayer, window().pLaunch};
    EXPECT_EQ(order, expected);
}

TEST_F(BrowserTest, TheKeyboardTurnsTheGameTypeAndStartsTheLauncher) {
    InstallControlsAccessibility(&c_Q3Query::StripQ3Chars);
    Open();
    window().activateWindow();
    // Key focus reaches a widget only in the active window, so the focus steps below depend on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    PictureBox* type = window().pGameType;
    // A deep copy, so that drawing the focus mark later cannot alter the picture it is compared
    // with.
    const QImage unfocused = type->hDC()->Image().copy();
    type->setFocus(Qt::TabFocusReason);
    EXPECT_NE(type->hDC()->Image(), unfocused) << "no focus mark";
    // Return and Space must each turn the type one step: the stored criteria start at CTF, and the
    // two presses together are expected to end at 1v1.
    QTest::keyClick(type, Qt::Key_Return);
    QTest::keyClick(type, Qt::Key_Space);
    EXPECT_EQ(query->cGametype(), "1v1");
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(type);
    ASSERT_EQ(box->role(), QAccessible::Button);
    EXPECT_EQ(Name(box), "Game Type: Tournament");

    // Created before the launcher is started, so that its error message is recorded and answered
    // rather than shown.
    ScriptedDialogs dialogs;
    QAccessibleInterface* logo = QAccessible::queryAccessibleInterface(window().pPlaydeck);
    ASSERT_EQ(logo->role(), QAccessible::Button);
    EXPECT_EQ(Name(logo), "Playdeck");
    window().pPlaydeck->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window().pPlaydeck, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window().pCriteria);
    // Qt reports Shift+Tab as Key_Backtab, which is why both the key and the modifier are given.
    QTest::keyClick(window().pCriteria, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), window().pPlaydeck);
    QTest::keyClick(window().pPlaydeck, Qt::Key_Return);
    // The fixture puts no Playdeck.exe in the scratch folder used as the program's folder, so the
    // Return key is expected to end in this one message.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Could not execute Playdeck.exe");
}
