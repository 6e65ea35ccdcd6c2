// The main window's layout, wheel, game-type box, logo and the program start.
#include "tests/browser/BrowserFixture.h"

#include "browser/BrowserStartup.h"
#include "core/SettingKeys.h"
#include "gui/ApiDraw.h"
#include "gui/MouseWheel.h"
#include "tests/TestSupport.h"

#include "browser/f_Criteria.h"
#include "browser/f_Friends.h"
#include "browser/f_Q3Find.h"
#include "browser/f_Q3Network.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QWheelEvent>

#include <map>

using namespace browsertest;

// Only the platform's own (spontaneous) events travel up from a child to its window;
// QCoreApplication lets this friend send one.
bool qt_sendSpontaneousEvent(QObject* receiver, QEvent* event) {
    return QCoreApplication::sendSpontaneousEvent(receiver, event);
}

namespace {
// Resizes the window so that its client area is width x height.
void ResizeClient(f_Q3Query& w, int width, int height) {
    // The menu bar takes its height from the window's own, so it is added to leave the client area
    // exactly the height asked for. Activating the layout and running the pending events makes the
    // boxes take their new places before a test reads them.
    w.resize(width, height + w.menuBar()->height());
    w.layout()->activate();
    QCoreApplication::processEvents();
}

struct Geometry {
    int left, top, width, height;
};

Geometry of(const PictureBox* box) {
    return {box->x(), box->y(), box->width(), box->height()};
}

// Also serves the comparison of whole vectors of Geometry in the layout test.
bool operator==(const Geometry& a, const Geometry& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// Lets a failed expectation print a readable box: {2, 368, 117, 28} comes out as "2,368 117x28".
std::ostream& operator<<(std::ostream& os, const Geometry& g) {
    return os << g.left << "," << g.top << " " << g.width << "x" << g.height;
}

// A wheel turn as the platform delivers it: to the window, over the given box.
void Wheel(QWidget* top, QWidget* over, int delta) {
    // The event goes to the top window's handle and not to the box, so the position alone says
    // which box the pointer is over. The turn is passed as the angle delta, where 120 stands for
    // one notch of an ordinary wheel.
    const QPointF at = over->mapTo(top, over->rect().center());
    QWheelEvent event(at, top->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    qt_sendSpontaneousEvent(top->windowHandle(), &event);
}
} // namespace

TEST_F(BrowserTest, LayoutFollowsTheClientArea) {
    Open();
    f_Q3Query& w = window();
    ResizeClient(w, 760, 406);
    ASSERT_EQ(w.Client()->size(), QSize(760, 406));
    // The lower row hangs from the bottom edge: 406 - 38 = 368 here, and 212 - 38 = 174 at the
    // smallest size. The right column hangs from the right edge: 760 - 120 = 640, and 561 - 120 =
    // 441.
    EXPECT_EQ(of(w.pAction), (Geometry{2, 368, 117, 28}));
    EXPECT_EQ(of(w.pFindPlayer), (Geometry{129, 368, 117, 28}));
    EXPECT_EQ(of(w.pStatus), (Geometry{2, 328, 632, 30}));
    EXPECT_EQ(of(w.pCriteria), (Geometry{240, 4, 188, 45}));
    EXPECT_EQ(of(w.pGameType), (Geometry{8, 4, 140, 45}));
    EXPECT_EQ(of(w.pPlaydeck), (Geometry{158, 4, 73, 44}));
    EXPECT_EQ(of(w.pServs), (Geometry{2, 53, 632, 275}));
    // The two right-hand boxes share the height equally: (406 - 40) / 2 = 183 each, with 10 above,
    // 20 between and 10 below. At a height of 212 the same sum gives 86.
    EXPECT_EQ(of(w.pPlayers), (Geometry{640, 10, 118, 183}));
    EXPECT_EQ(of(w.pOther), (Geometry{640, 213, 119, 183}));
    EXPECT_EQ(of(w.pLaunch), (Geometry{519, 368, 119, 27}));
    EXPECT_TRUE(servers().DoRefresh());

    // Below 561 x 212 the boxes sit as for that size.
    ResizeClient(w, 561, 212);
    const std::vector<Geometry> smallest = {of(w.pAction),  of(w.pStatus), of(w.pServs),
                                            of(w.pPlayers), of(w.pOther),  of(w.pLaunch)};
    EXPECT_EQ(of(w.pAction), (Geometry{2, 174, 117, 28}));
    EXPECT_EQ(of(w.pPlayers), (Geometry{441, 10, 118, 86}));
    ResizeClient(w, 400, 150);
    // The client area itself does shrink below the limit; only the boxes stop following it.
    ASSERT_EQ(w.Client()->size(), QSize(400, 150));
    EXPECT_EQ((std::vector<Geometry>{of(w.pAction), of(w.pStatus), of(w.pServs), of(w.pPlayers),
                                     of(w.pOther), of(w.pLaunch)}),
              smallest);

    // The background runs from white at the top left to black at the bottom right.
    ResizeClient(w, 760, 406);
    // The larger size has to be set again first, since pixel (755, 402) lies outside a 400 x 150
    // image. The limits leave some room because the samples are taken near the corners, not on
    // them.
    const QImage& back = w.Client()->hDC()->Image();
    EXPECT_GT(qGray(back.pixel(1, 1)), 240);
    EXPECT_LT(qGray(back.pixel(755, 402)), 40);
}

namespace {
// The texts of one menu or dialog that carry an access key, by key.
void ExpectUniqueAccessKeys(const QString& where, const QStringList& texts) {
    std::map<QKeySequence, QString> seen;
    for (const QString& text : texts) {
        // "&Exit" gives Alt+E; a text without an access key gives an empty sequence and is passed
        // over.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty())
            continue;
        // A key already present keeps its first text, so the message can name both texts that
        // claim it.
        const auto [at, fresh] = seen.emplace(key, text);
        EXPECT_TRUE(fresh) << where.toStdString() << ": \"" << text.toStdString() << "\" and \""
                           << at->second.toStdString() << "\" share a key";
    }
}

// Each submenu is checked by itself, so a letter may occur again at another level. The submenu's
// own title still counts among the texts of the menu that holds it.
void ExpectUniqueAccessKeys(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << action->text();
        if (action->menu())
            ExpectUniqueAccessKeys(action->menu());
    }
    ExpectUniqueAccessKeys(menu->title(), texts);
}
} // namespace

// Each access key leads to one item of its menu or one control of its dialog, and every
// text of a dialog has the room its lines need.
TEST_F(BrowserTest, AccessKeysAreUniqueAndDialogTextsFit) {
    Open();
    QStringList titles;
    for (const QAction* action : window().menuBar()->actions()) {
        titles << action->text();
        if (action->menu())
            ExpectUniqueAccessKeys(action->menu());
    }
    ExpectUniqueAccessKeys(QStringLiteral("menu bar"), titles);

    const std::vector<QWidget*> dialogs = {&query->CriteriaDialog(), &query->FindDialog(),
                                           &query->NetworkDialog(), &query->FriendsDialog()};
    for (QWidget* dialog : dialogs) {
        const std::string name = dialog->windowTitle().toStdString();
        if (dialog->layout())
            dialog->layout()->activate();
        QStringList texts;
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            texts << button->text();
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            texts << label->text();
            // A wrapped label's height depends on the width it was given, so it is asked for that
            // width. An unwrapped one has a fixed size hint, and its width has to fit as well.
            const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                 : label->sizeHint().height();
            EXPECT_LE(needed, label->height()) << name << ": " << label->text().toStdString();
            if (!label->wordWrap()) {
                EXPECT_LE(label->sizeHint().width(), label->width())
                    << name << ": " << label->text().toStdString();
            }
            // Nothing else of the dialog lies over the text.
            for (const QWidget* other : dialog->findChildren<QWidget*>()) {
                // The dialog has not been opened, so isVisibleTo asks whether the widget would
                // show if the dialog did. Geometry is relative to the parent, which is why only
                // direct children of the dialog are compared.
                if (other != label && other->parentWidget() == dialog &&
                    other->isVisibleTo(dialog)) {
                    EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                        << name << ": " << label->text().toStdString() << " under "
                        << other->metaObject()->className();
                }
            }
        }
        ExpectUniqueAccessKeys(dialog->windowTitle(), texts);
    }
}

TEST_F(BrowserTest, WheelScrollsTheServerListWhereverThePointerIs) {
    Open();
    for (int i = 0; i < 200; ++i)
        servers().AddItem("Server " + std::to_string(i) + "\\10\\1/8\\None\\q3dm1\\",
                          std::to_string(i));
    servers().Refresh();
    MouseWheel::HookWheel(&window(), &window());
    struct Case {
        int delta;
        int expected;
    };
    // Starting at 10 of 200 rows leaves room to scroll both ways. A positive delta scrolls up and
    // lowers the value: 240 is two notches, so 10 becomes 8.
    servers().ScrollerValue(10);
    // Small turns (touchpads, fine wheels) add up to whole notches; a turn the other way
    // starts the count again.
    const Case cases[] = {{240, 8}, {-120, 9}, {60, 9},   {-360, 12}, {40, 12},  {40, 12},
                          {50, 11}, {30, 11},  {-30, 11}, {-100, 12}, {-20, 12}, {-90, 13}};
    // After 60 is left over, -360 must move three full notches, 9 to 12; keeping the 60 would give
    // only two. Later 40 + 40 + 50 = 130 makes one notch. At the end -30 - 100 = -130 makes one
    // and leaves -10, so -20 and -90 complete the next at -120.
    for (const Case& c : cases) {
        Wheel(&window(), window().pPlayers, c.delta);
        EXPECT_EQ(servers().ScrollerValue(), c.expected) << "delta " << c.delta;
    }
    // Nothing here releases the hook on leaving the scope, so it is undone by hand while the
    // window still exists.
    MouseWheel::UnhookWheel();
}

TEST_F(BrowserTest, GameTypeBoxCyclesThroughTheGameTypes) {
    Open();
    EXPECT_EQ(query->cGametype(), "CTF");
    const QImage& box = window().pGameType->hDC()->Image();
    EXPECT_EQ(DrawSurface::FromRgb(box.pixel(0, 0)), RGB(0, 0, 0));
    // The last pixel of the 140 x 45 box, at its bottom right corner.
    EXPECT_EQ(DrawSurface::FromRgb(box.pixel(139, 44)), RGB(255, 255, 255));
    EXPECT_EQ(DrawSurface::FromRgb(box.pixel(3, 40)), RGB(0, 0, 255));
    // Only the left button changes it.
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(window().pGameType, button);
    EXPECT_EQ(query->cGametype(), "CTF");
    std::vector<std::string> seen;
    // Four clicks go once round the cycle and come back to the start.
    for (int i = 0; i < 4; ++i) {
        Click(window().pGameType);
        seen.push_back(query->cGametype());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"FFA", "1v1", "*", "CTF"}));
    // Only the field changes: the text and the stored setting stay.
    EXPECT_EQ(window().tCriteria, "GameType=CTF,Name=*,Ping<1500,In>0,Mod=baseoa,Map=*");
    // The current type is matched without regard to case, so "ctf" steps on to "FFA". A type
    // outside the cycle, such as "DeathMatch", is left as it is.
    query->cGametype("ctf");
    Click(window().pGameType);
    EXPECT_EQ(query->cGametype(), "FFA");
    query->cGametype("DeathMatch");
    Click(window().pGameType);
    EXPECT_EQ(query->cGametype(), "DeathMatch");
}

TEST_F(BrowserTest, LogoStartsTheLauncherOrSaysItCannot) {
    Open();
    ScriptedDialogs dialogs;
    Click(window().pPlaydeck);
    // Asserted, not just expected, because the next lines read the first message.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Could not execute Playdeck.exe");
    EXPECT_EQ(dialogs.messages[0].title, "FragWatch");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(query->AllDone());

    const QString launcher = dir.filePath(QStringLiteral("Playdeck.exe"));
    writeBytes(launcher, "#!/bin/sh\nexit 0\n");
    // The script can only be started as a program with its execute permission set, whatever its
    // name ends in.
    QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Click(window().pPlaydeck);
    // The count still stands at one, so the second click raised no message. A successful start
    // also ends the browser's loop, which the failed one did not.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(query->AllDone());
}

TEST_F(BrowserTest, ClosingOrExitEndsTheLoop) {
    Open();
    window().close();
    EXPECT_TRUE(query->AllDone());
    EXPECT_FALSE(window().isVisible());
    // The flag and the window are put back so that the second half proves the menu item does both
    // by itself.
    query->AllDone(false);
    window().show();
    window().mnuCMDExit->trigger();
    EXPECT_TRUE(query->AllDone());
    EXPECT_FALSE(window().isVisible());
}

TEST_F(BrowserTest, MainLoopRunsUntilTheWindowClosesThenSavesTheState) {
    query = std::make_unique<c_Q3Query>(appPath);
    bool shownInLoop = false;
    // The timer is set before RunLoop blocks and fires inside it; closing the window is what lets
    // the call return. It needs the window as its context, so the query is created first.
    QTimer::singleShot(100, &window(), [&] {
        shownInLoop = window().isVisible();
        window().close();
    });
    query->RunLoop();
    EXPECT_TRUE(shownInLoop);
    // The test never calls SaveState itself, so these values and the rows file must have been
    // written by RunLoop before it returned.
    EXPECT_EQ(StoredSetting(Setting::kSelectedLine), "0");
    EXPECT_EQ(StoredSetting(Setting::kScrollerValue), "1");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("plist.txt"))));
}

TEST(BrowserStartup, VersionAndFolder) {
    // This test runs without the fixture, so it clears the settings itself; the version read back
    // is then the one RegisterVersion stored.
    ClearSettings();
    RegisterVersion();
    EXPECT_EQ(StoredSetting(Setting::kBrowserVersion), "2");
    // A closing backslash is dropped, and a path without one comes back unchanged.
    EXPECT_EQ(BrowserAppPath("Z:\\opt\\fw\\"), "Z:\\opt\\fw");
    EXPECT_EQ(BrowserAppPath("Z:\\opt\\fw"), "Z:\\opt\\fw");
}
