/*
 * Drives the launcher's panel with simulated clicks and keys and checks the captions shown, the
 * messages raised and the programs, links and command lines started. The global CategoryList and
 * GameList are filled before open() builds the window and the panel on it, and button numbers then
 * follow from the games listed. Failures and file dialog answers are queued before the click that
 * uses them; afterwards the tests read the recorded calls, messages and settings. A start that
 * succeeds hides the window, so a test that goes on clicking calls reopen() first.
 */
#include "core/SettingKeys.h"
#include "launcher/Catalogue.h"
#include "launcher/f_Find.h"
#include "tests/RecordingProcesses.h"
#include "tests/TestSupport.h"
#include "tests/launcher/LauncherFixture.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
constexpr QPoint kCentre(16, 16); // the middle of a round button
constexpr QPoint kCorner(1, 1);   // a transparent corner

// The third and fourth fields are the same filler in each entry; the tests tell games apart by
// name, category, command and tick.
GameEntry game(const std::string& name, int16_t category, const std::string& command = "x.exe",
               bool selected = true) {
    return GameEntry{name, category, "K", "V", command, selected};
}

// Members are destroyed in reverse order of declaration, so the panel goes before its window, and
// both go before the folder, dialogs and recorder they work with.
struct PanelTest : ::testing::Test {
    ScratchLauncherFolder folder;
    ScriptedDialogs dialogs;
    RecordingProcesses processes;
    std::unique_ptr<f_PDeck> window;
    std::unique_ptr<c_PDeck> panel;

    // A game belongs to a category by number, 1 or 9 here. "Other" is the category that also gets
    // the "Detect/Add Games" button, which shifts the fixed buttons by one.
    void SetUp() override {
        CategoryList = {{"Action", 1, "Shooters, fast ones"}, {"Other", 9, "The rest"}};
        GameList.clear();
    }
    // The lists are global, so entries left in them would show up in the next test.
    void TearDown() override {
        panel.reset();
        window.reset();
        CategoryList.clear();
        GameList.clear();
    }
    void open() {
        panel.reset(); // before its window
        // The assignment destroys the window of an earlier open(), as in the layout loop, so no
        // panel may still be attached to it. No show() is needed: the window is visible once the
        // panel is built.
        window = std::make_unique<f_PDeck>();
        panel = std::make_unique<c_PDeck>(*window);
    }
    PictureBox* box(int n) { return window->pBut(n); }
    // n must be a valid button number, counted from 1, because GetButton gives null outside the
    // range and the result is used directly.
    std::string caption(int n) { return panel->GetButton(static_cast<int16_t>(n))->Caption(); }
    // The captions of the visible game buttons, in order.
    std::vector<std::string> shown() {
        // The fixed buttons are included. As the visible buttons run without a gap from 1,
        // captions[i] belongs to button i + 1.
        std::vector<std::string> captions;
        for (int n = 1; n <= f_PDeck::ButtonCount; ++n)
            if (box(n)->isVisible())
                captions.push_back(caption(n));
        return captions;
    }
    // Shows the same window again after a successful start, without rebuilding the panel, so
    // button numbers stay valid. Pending events are handled before the next click.
    void reopen() {
        window->show();
        QCoreApplication::processEvents();
    }
};
} // namespace

TEST_F(PanelTest, LayoutOfRowsAndColumns) {
    // Zero to four games cover the empty panel and both odd and even totals; the two fixed buttons
    // make it two to six.
    for (int games = 0; games <= 4; ++games) {
        GameList.clear();
        for (int g = 0; g < games; ++g)
            GameList.push_back(game("Game " + std::to_string(g + 1), 1));
        open();
        ASSERT_TRUE(window->isVisible());
        // The left edge of a 32 pixel button centred in the window, moved left by half the width
        // of a blank. A 512 pixel window gives 240 before that shift.
        const int centre =
            RoundCoord((float(window->width()) - 32) / 2 - box(1)->TextWidth(" ") / 2);
        const std::vector<std::string> captions = shown();
        ASSERT_EQ(captions.size(), static_cast<size_t>(games + 2)) << games;
        for (int n = 1; n <= games + 2; ++n) {
            SCOPED_TRACE("games " + std::to_string(games) + ", button " + std::to_string(n));
            // Integer division puts two buttons in a row: 1 and 2 at 60, 3 and 4 at 100, 5 and 6
            // at 140. Odd numbers go left of the centre, even ones right.
            EXPECT_EQ(box(n)->y(), 60 + 40 * ((n - 1) / 2));
            EXPECT_EQ(box(n)->x(), centre + (n % 2 == 1 ? -100 : 100));
        }
        EXPECT_EQ(caption(games + 1), "Next Category");
        EXPECT_EQ(caption(games + 2), "Exit");
        EXPECT_EQ(panel->GetButton(static_cast<int16_t>(games + 1))->bTextColor, 16777215);
        EXPECT_EQ(panel->GetButton(static_cast<int16_t>(games + 2))->bTextColor, 255);
        // Without games button 1 is "Next Category", which has a different colour.
        if (games > 0) {
            EXPECT_EQ(panel->GetButton(1)->bTextColor, 65535);
        }
        // The title: its caption centred on its skin, the window's top left the description.
        EXPECT_EQ(window->pTitle()->y(), 10);
        EXPECT_EQ(window->pTitle()->x(), (window->width() - window->pTitle()->width()) / 2);
        EXPECT_EQ(panel->bTitle.Caption(), "Action");
    }
    // Three games: the first one is drawn, name and colour, beside its button.
    bool yellow = false;
    const DrawSurface& back = *window->Background()->hDC();
    // The names are painted on the window's background, not on the button. The search covers
    // columns 37 to 89 from the button's left edge; a single pixel in the game colour is enough,
    // so the exact letter shapes don't matter.
    for (int x = box(1)->x() + 37; x < box(1)->x() + 90; ++x)
        for (int y = 60; y < 92; ++y)
            yellow = yellow || back.Pixel(x, y) == 65535;
    EXPECT_TRUE(yellow);
    EXPECT_EQ(panel->GetButton(0), nullptr);
    EXPECT_EQ(panel->GetButton(21), nullptr);
}

TEST_F(PanelTest, WhatBelongsToACategory) {
    CategoryList = {{"Action", 1, "first"},
                    {"action", 2, "second"},
                    {"Other", 9, "rest"},
                    {"Empty", 5, "none"}};
    // "Hidden" is not ticked and the number 77 of "Stray" matches no category, so neither may
    // appear in any of the captions below.
    GameList = {game("One", 1), game("Hidden", 1, "x", false), game("Two", 2), game("Stray", 77),
                game("Misc", 9)};
    open();
    // Both entries named "Action" show as one category, their games in list order.
    EXPECT_EQ(shown(), (std::vector<std::string>{"One", "Two", "Next Category", "Exit"}));
    // Button 3 is "Next Category" here, after two games. In "Other" it is button 3 again, after
    // one game and "Detect/Add Games"; in "Empty" it is button 1.
    clickAt(box(3), kCentre);
    EXPECT_EQ(panel->bTitle.Caption(), "Other");
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"Misc", "Detect/Add Games", "Next Category", "Exit"}));
    EXPECT_EQ(panel->GetButton(2)->bTextColor, 16776960);
    clickAt(box(3), kCentre);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Next Category", "Exit"}));
    clickAt(box(1), kCentre);
    EXPECT_EQ(panel->bTitle.Caption(), "Action") << "the last entry wraps to the first";
}

TEST_F(PanelTest, CategoriesCycleByTitleNextAndKeys) {
    CategoryList = {{"A", 1, ""}, {"Other", 9, ""}, {"a", 2, ""}, {"C", 3, ""}};
    open();
    // "a" further down is the same category as "A": it neither shows twice nor keeps
    // "Other" out of reach.
    const std::vector<std::string> order = {"Other", "C", "A", "Other", "C", "A", "Other"};
    // Each of these keys turns one category forward, Left included.
    const Qt::Key keys[] = {Qt::Key_Space, Qt::Key_Left, Qt::Key_Down, Qt::Key_0, Qt::Key_1};
    std::vector<std::string> seen;
    // The panel opens on "A", which is not recorded. The five keys give Other, C, A, Other, C,
    // then the title click gives A and the button click Other.
    for (Qt::Key key : keys) {
        QTest::keyClick(window.get(), key);
        seen.push_back(panel->bTitle.Caption());
    }
    clickAt(window->pTitle(), {120, 18});
    seen.push_back(panel->bTitle.Caption());
    clickAt(box(1), kCentre); // "Next Category" in "A"
    seen.push_back(panel->bTitle.Caption());
    EXPECT_EQ(seen, order);

    for (Qt::Key other : {Qt::Key_A, Qt::Key_Right, Qt::Key_Return}) {
        QTest::keyClick(window.get(), other);
        EXPECT_EQ(panel->bTitle.Caption(), "Other");
    }
    // The keypad's 0 has the same key code as the one in the number row; only the modifier tells
    // them apart, and it must not turn the category.
    QTest::keyClick(window.get(), Qt::Key_0, Qt::KeypadModifier);
    EXPECT_EQ(panel->bTitle.Caption(), "Other");
}

TEST_F(PanelTest, MoreGamesThanButtonsKeepTheFixedButtons) {
    // The two categories alternate in the list, so the captions also show that games are picked by
    // category and keep their order.
    for (int g = 0; g < 25; ++g) {
        GameList.push_back(game("A" + std::to_string(g), 1));
        GameList.push_back(game("O" + std::to_string(g), 9));
    }
    open();
    std::vector<std::string> captions = shown();
    ASSERT_EQ(captions.size(), 20u);
    // Twenty buttons less two fixed ones leave room for 18 games, A0 to A17. "Other" has three
    // fixed buttons and so stops at O16.
    EXPECT_EQ(captions[17], "A17");
    EXPECT_EQ(captions[18], "Next Category");
    EXPECT_EQ(captions[19], "Exit");
    clickAt(box(19), kCentre);
    captions = shown();
    ASSERT_EQ(captions.size(), 20u);
    EXPECT_EQ(captions[16], "O16");
    EXPECT_EQ(captions[17], "Detect/Add Games");
    EXPECT_EQ(captions[19], "Exit");
}

TEST_F(PanelTest, ExitOnlyFromTheOpaquePixels) {
    open();
    // With no games, button 2 is "Exit".
    clickAt(box(2), kCorner);
    EXPECT_TRUE(window->isVisible());
    clickAt(box(2), kCentre);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PanelTest, ProgramsLinksAndCommandLines) {
    using Kind = RecordingProcesses::Kind;
    // One game for each form of command. Without a tilde it is a program, ~1 a link, ~3 a command
    // line and ~5 nothing; a letter or nothing after the tilde is reported as a type mismatch.
    GameList = {game("Plain", 1, "game.exe"),
                game("Missing", 1, "gone\\game.exe"),
                game("Link", 1, "~1www.example.org/page"),
                game("Line", 1, "~3\"Z:\\tools\\start me\" --flag"),
                game("Five", 1, "~5anything"),
                game("Letter", 1, "~xfoo"),
                game("Tilde", 1, "~")};
    open();

    clickAt(box(1), kCentre); // started from the launcher's folder
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(processes.texts(Kind::Program),
              std::vector<std::string>{DosPath(folder.dir.path()) + "\\game.exe"});

    reopen();
    // The next start takes this failure, and a failed start leaves the window open.
    processes.failures.push_back(PlatformError(ErrNo::FileNotFound));
    clickAt(box(2), kCentre);
    EXPECT_TRUE(window->isVisible());
    clickAt(box(5), kCentre); // "~5": nothing at all
    EXPECT_TRUE(window->isVisible());
    clickAt(box(6), kCentre);
    clickAt(box(7), kCentre);
    // Four clicks but three messages, since "~5" is silent. The text quoted is what follows the
    // tilde and its one character: "foo" for "~xfoo", nothing for "~".
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[0].text,
              "The file associated with this menu item could not be found:gone\\game.exe");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(dialogs.messages[1].text, "Error Executing command:foo\nType mismatch;13");
    EXPECT_EQ(dialogs.messages[1].icon, MsgIcon::Critical);
    EXPECT_EQ(dialogs.messages[2].text, "Error Executing command:\nType mismatch;13");
    for (const auto& message : dialogs.messages)
        EXPECT_EQ(message.title, "Play Deck");

    // Left until now because a link that opens hides the window, while the failing clicks above
    // need it visible.
    clickAt(box(3), kCentre);
    EXPECT_EQ(processes.texts(Kind::Link), std::vector<std::string>{"HTTP://www.example.org/page"});
    EXPECT_FALSE(window->isVisible());

    reopen();
    clickAt(box(4), kCentre); // the command line as it stands
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(processes.texts(Kind::CommandLine),
              std::vector<std::string>{"\"Z:\\tools\\start me\" --flag"});
}

TEST_F(PanelTest, CommandLineThatCannotStartIsReported) {
    GameList = {game("Nowhere", 1, "~3no-such-program-here --x"),
                game("Windows", 1, "~3Z:\\games\\q3\\quake3.exe +connect x")};
    open();
    // A missing file behind a command line is reported with the error text and number, unlike a
    // plain program, which has its own wording.
    processes.failures.push_back(PlatformError(ErrNo::FileNotFound));
    clickAt(box(1), kCentre);
    EXPECT_TRUE(window->isVisible());
    processes.failures.push_back(PlatformError(ErrNo::NeedsWine, "needs wine"));
    clickAt(box(2), kCentre);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Error Executing command:no-such-program-here --x\nFile not found;53");
    EXPECT_EQ(dialogs.messages[1].text,
              "Error Executing command:Z:\\games\\q3\\quake3.exe +connect x\nneeds wine;48");
}

TEST_F(PanelTest, AsksOnceForAProgramAndRemembersIt) {
    using Kind = RecordingProcesses::Kind;
    // This file is never created; its later disappearance is played by a queued failure.
    const QString program = folder.path("located/game.bin");
    GameList = {game("Locate", 1, "~2Where is the game?")};
    // The answer is stored under the game's name, and an empty one means the question is still to
    // be asked.
    WriteSetting(Setting::kPrompts, "Locate", "");
    open();

    dialogs.fileAnswers.push_back(std::nullopt); // cancelled: nothing happens
    clickAt(box(1), kCentre);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(processes.calls.empty());
    EXPECT_EQ(StoredSetting(Setting::kPrompts, "Locate", "unset"), "");
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].title, "Where is the game?");

    dialogs.fileAnswers.push_back(program);
    clickAt(box(1), kCentre);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ReadSetting(Setting::kPrompts, "Locate"), DosPath(program));
    EXPECT_EQ(processes.texts(Kind::Program), std::vector<std::string>{DosPath(program)});

    reopen();
    clickAt(box(1), kCentre); // remembered: no second question
    // The two requests are the cancelled one and the answered one.
    EXPECT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(processes.texts(Kind::Program).size(), 2u);

    // A Windows program and no wine: said, and the choice is kept.
    reopen();
    processes.failures.push_back(PlatformError(
        ErrNo::NeedsWine, "This Windows program needs wine, which is not installed: /x"));
    clickAt(box(1), kCentre);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Error Executing command:" + DosPath(program) +
                  "\nThis Windows program needs wine, which is not installed: /x;48");
    EXPECT_EQ(ReadSetting(Setting::kPrompts, "Locate"), DosPath(program));

    // The remembered program is gone: the message names it and the next click asks again.
    processes.failures.push_back(PlatformError(ErrNo::FileNotFound));
    // The window is still open after the failed start above, so no reopen() is needed. Only a
    // missing file clears the stored path; the wine failure kept it.
    clickAt(box(1), kCentre);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text,
              "Error Executing command:" + DosPath(program) + "\nFile not found;53");
    EXPECT_EQ(StoredSetting(Setting::kPrompts, "Locate", "unset"), "");
}

TEST_F(PanelTest, DetectionFromThePanelShowsAtTheNextRedraw) {
    CategoryList = {{"Other", 9, "rest"}};
    GameList = {game("Quiet", 9, "~2Where?", false), game("Seen", 9, "x.exe", false)};
    // A remembered answer, which unticking the game in the dialog must clear.
    WriteSetting(Setting::kPrompts, "Quiet", "Z:\\old\\path");
    GameList[0].Selected = true; // ticked before, unticked in the dialog below
    open();
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"Quiet", "Detect/Add Games", "Next Category", "Exit"}));

    QObject scope;
    // The watch is set before the click because the dialog opens and closes within it: clickAt
    // returns only after OK.
    whenShown<f_Find>(scope, [](f_Find* find) {
        QTest::keyClick(find->List1, Qt::Key_Space); // untick "Quiet"
        find->List1->setCurrentRow(1);
        QTest::keyClick(find->List1, Qt::Key_Space); // tick "Seen"
        QTest::mouseClick(find->cmdOK, Qt::LeftButton);
    });
    clickAt(box(2), kCentre);
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"Quiet", "Detect/Add Games", "Next Category", "Exit"}))
        << "the panel stays as it was";
    EXPECT_EQ(folder.read("Playdeck.ini"), "[Selected]\r\nQuiet=No\r\nSeen=Yes\r\n");
    EXPECT_EQ(StoredSetting(Setting::kPrompts, "Quiet", "unset"), "") << "asked for again";
    // With a single category, Space comes back to the same one, and this redraw picks up the new
    // ticks.
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"Seen", "Detect/Add Games", "Next Category", "Exit"}));
}

TEST_F(PanelTest, DetectionThatCannotKeepTheChoiceSaysSo) {
    CategoryList = {{"Other", 9, "rest"}};
    GameList = {game("One", 9)};
    // A folder of that name makes writing the choice fail.
    QDir().mkpath(folder.path("Playdeck.ini")); // no file can be written there
    open();
    QObject scope;
    whenShown<f_Find>(scope, [](f_Find* find) { QTest::mouseClick(find->cmdOK, Qt::LeftButton); });
    clickAt(box(2), kCentre);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "An error was encountered while detecting games on your system.");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(dialogs.messages[0].title, "Play Deck");
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PanelTest, TabReachesEveryButtonAndEnterPressesIt) {
    using Kind = RecordingProcesses::Kind;
    GameList = {game("Plain", 1, "game.exe"), game("Second", 1, "second.exe")};
    open();
    // Key focus is only given within an active window, so the test waits for that before it moves
    // the focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->pTitle()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(window->pTitle()->hasFocus());
    std::vector<QWidget*> order{QApplication::focusWidget()};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(order, (std::vector<QWidget*>{window->pTitle(), box(1), box(2), box(3), box(4)}));

    // The focused button shows a mark that leaves with the focus.
    box(1)->setFocus(Qt::TabFocusReason);
    // A deep copy, which later repaints of the button cannot change. Getting the focus back must
    // give the identical picture, so marks may not pile up.
    const QImage focused = box(1)->hDC()->Image().copy();
    box(2)->setFocus(Qt::TabFocusReason);
    EXPECT_NE(focused, box(1)->hDC()->Image());
    box(1)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(focused, box(1)->hDC()->Image());

    // Space keeps turning the category, with a button focused too; Enter presses it.
    QTest::keyClick(box(1), Qt::Key_Space);
    EXPECT_EQ(panel->bTitle.Caption(), "Other");
    // Back in "Action", button 2 is "Second" again, which the Enter below relies on.
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_EQ(panel->bTitle.Caption(), "Action");
    box(2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box(2), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(processes.texts(Kind::Program),
              std::vector<std::string>{DosPath(folder.dir.path()) + "\\second.exe"});
}
