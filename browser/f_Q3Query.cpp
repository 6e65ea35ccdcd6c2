/*
 * Builds the browser's main window, lays out its boxes and passes the user's choices on as
 * signals; the listeners do the work behind them. The boxes are children of client_, the area
 * below the menu bar, and Form_Resize() places them anew for each size. The game type lives in the
 * criteria_ shared with the caller: pGameType_Click() changes it in place and DrawGameType() shows
 * it. servers_ is null until ServerList() is called, so the layout, the wheel and the friends
 * command check it first.
 */
#include "browser/f_Q3Query.h"

#include "browser/QueryActions.h"
#include "browser/controls/c_PicList.h"
#include "browser/query/Q3Criteria.h"
#include "browser/query/Q3Protocol.h"
#include "browser/servers/RecentServers.h"
#include "core/TextCase.h"
#include "core/TextNumber.h"
#include "core/platform/CountryLookup.h"
#include "core/platform/Dialogs.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Processes.h"
#include "core/platform/Text.h"
#include "gui/ApiDraw.h"
#include "gui/DrawnControl.h"
#include "gui/KeyboardBox.h"
#include "gui/platform/PictureBox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>

#include <algorithm>

using namespace ApiDraw;

namespace {
// The usual unit of wheel messages: an ordinary wheel reports 120 for one notch.
constexpr int kWheelNotch = 120;
constexpr int kWhite = RGB(255, 255, 255);
constexpr int kBlack = RGB(0, 0, 0);

// How the box shows one game type: a small caption on top and a large code below it, each with its
// own colour and left edge, in pixels.
struct GameTypeLook {
    const char* gameType;
    const char* caption;
    int captionColor;
    int captionX;
    const char* code;
    int codeColor;
    int codeX;
};

// Compared with the criteria's game type without regard to case. A type that has no row here
// leaves the box with its frame only.
const GameTypeLook kLooks[] = {
    {"CTF", "Capture The Flag", kWhite, 25, "CTF", RGB(220, 180, 120), 45},
    {"FFA", "Free For All-DeathMatch", kWhite, 5, "FFA", RGB(250, 20, 20), 45},
    {"1v1", "Tournament", RGB(255, 0, 0), 30, "1v1", RGB(250, 250, 250), 50},
    {"*", "All Game Types (Slow)", kWhite, 2, "ALL", RGB(20, 200, 20), 45},
};
constexpr int kCaptionY = 2;
constexpr int kCodeY = 15;
constexpr int kShadowOffset = 3;

// The game types the box cycles through, in order.
const char* const kCycle[] = {"*", "CTF", "FFA", "1v1"};
} // namespace

// criteria and recent are kept by reference and must outlive the window; appPath is copied.
f_Q3Query::f_Q3Query(Q3Criteria& criteria, const RecentServers& recent, const std::string& appPath)
    : criteria_(criteria)
    , recent_(recent)
    , appPath_(appPath) {
    setWindowTitle(QStringLiteral("Frag Watch"));
    client_ = new PictureBox(this);
    setCentralWidget(client_);
    // Made in the order Tab goes: along the top row, the list, the buttons below it.
    pGameType = makeBox(8, 8, 140, 45);
    pPlaydeck = makeBox(158, 9, 73, 44);
    pCriteria = makeBox(240, 8, 188, 45);
    pServs = makeBox(0, 58, 655, 273);
    pPlayers = makeBox(657, 7, 118, 196);
    pOther = makeBox(657, 232, 119, 171);
    pStatus = makeBox(1, 332, 655, 30);
    pAction = makeBox(3, 368, 117, 28);
    pFindPlayer = makeBox(126, 369, 117, 28);
    pLaunch = makeBox(534, 367, 119, 27);
    pServs->setAccessibleName(QStringLiteral("Servers"));
    buildMenus();
    connect(&timer_, &QTimer::timeout, this, &f_Q3Query::RefreshTimer_Timer);
    connect(pGameType, &PictureBox::Click, this, &f_Q3Query::pGameType_Click);
    connect(pPlaydeck, &PictureBox::Click, this, &f_Q3Query::pPlaydeck_Click);
    makeKeyboardBoxes();
    pServs->setFocus(); // the list, not the first box of the top row, has the keys at first
    // Form_Load: a missing logo leaves its box empty.
    pPlaydeck->LoadPicture(appPath_ + "\\PDeck.bmp");
    // resize() counts the menu bar in, so its height is added to leave client_ the full 406
    // pixels.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    // From the first resize on, Form_Resize() decides the places. Of the values given above it
    // keeps the left edges of the three top-row boxes and the sizes it does not work out itself.
    connect(client_, &PictureBox::Resize, this, &f_Q3Query::Form_Resize);
}

// Closing the window moves the focus while this part of it is gone already: no redraw then.
f_Q3Query::~f_Q3Query() {
    // The boxes are child widgets, which the base class deletes after this class's members are
    // gone. A FocusChanged sent then would still run DrawGameType() or DrawPlaydeck().
    gameTypeKeys_->disconnect(this);
    playdeckKeys_->disconnect(this);
}

// The game type and the logo take the keyboard as the drawn buttons do.
void f_Q3Query::makeKeyboardBoxes() {
    using Keys = KeyboardBox::Keys;
    gameTypeKeys_ = new KeyboardBox(pGameType, Keys::EnterAndSpace);
    playdeckKeys_ = new KeyboardBox(pPlaydeck, Keys::EnterAndSpace, "Playdeck");
    DrawnControl::Attach(pGameType, gameTypeKeys_);
    DrawnControl::Attach(pPlaydeck, playdeckKeys_);
    // Mouse and keyboard end in the same slot; FocusChanged redraws the box because the focus mark
    // is part of its picture.
    connect(gameTypeKeys_, &KeyboardBox::Clicked, this, &f_Q3Query::pGameType_Click);
    connect(gameTypeKeys_, &KeyboardBox::FocusChanged, this, &f_Q3Query::DrawGameType);
    connect(playdeckKeys_, &KeyboardBox::Clicked, this, &f_Q3Query::pPlaydeck_Click);
    connect(playdeckKeys_, &KeyboardBox::FocusChanged, this, &f_Q3Query::DrawPlaydeck);
}

// The position is relative to client_, which as the parent also deletes the box.
PictureBox* f_Q3Query::makeBox(int left, int top, int width, int height) {
    auto* box = new PictureBox(client_);
    box->Move(left, top, width, height);
    return box;
}

void f_Q3Query::buildMenus() {
    QMenu* commands = menuBar()->addMenu(QStringLiteral("&Commands"));
    mnuCMDGetServerList = commands->addAction(QStringLiteral("&Get New Server List"));
    mnuCMDCriteria = commands->addAction(QStringLiteral("&Set search criteria"));
    mnuCMDFavouritesOnly = commands->addAction(QStringLiteral("Show &Favourites Only"));
    // Being checkable, the action turns its tick over by itself, and triggered() carries the new
    // state to the slot.
    mnuCMDFavouritesOnly->setCheckable(true);
    mnuCMDRecent = commands->addMenu(QStringLiteral("&Recent Servers"));
    commands->addSeparator();
    mnuCMDExit = commands->addAction(QStringLiteral("&Exit"));
    QMenu* settings = menuBar()->addMenu(QStringLiteral("&Settings"));
    mnuSetNetwork = settings->addAction(QStringLiteral("&Network"));
    mnuFindQ3 = settings->addAction(QStringLiteral("&Find Q3"));
    mnuSetFriends = settings->addAction(QStringLiteral("F&riends"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addSeparator();
    mnuAbout = help->addAction(QStringLiteral("About FragWatch"));
    connect(mnuCMDGetServerList, &QAction::triggered, this, &f_Q3Query::mnuCMDGetServerList_Click);
    connect(mnuCMDCriteria, &QAction::triggered, this, &f_Q3Query::mnuCMDCriteria_Click);
    connect(mnuCMDFavouritesOnly, &QAction::triggered, this,
            &f_Q3Query::mnuCMDFavouritesOnly_Click);
    // Filled each time it opens, so it needs no update when the recent servers change.
    connect(mnuCMDRecent, &QMenu::aboutToShow, this, &f_Q3Query::mnuCMDRecent_Show);
    connect(mnuSetFriends, &QAction::triggered, this, &f_Q3Query::mnuSetFriends_Click);
    connect(mnuCMDExit, &QAction::triggered, this, &f_Q3Query::mnuCMDExit_Click);
    connect(mnuSetNetwork, &QAction::triggered, this, &f_Q3Query::mnuSetNetwork_Click);
    connect(mnuFindQ3, &QAction::triggered, this, &f_Q3Query::mnuFindQ3_Click);
    connect(mnuAbout, &QAction::triggered, this, &f_Q3Query::mnuAbout_Click);
}

// A negative value stops the timer as 0 does. Starting a running timer begins a full new interval.
void f_Q3Query::SetRefreshInterval(int ms) {
    if (ms <= 0)
        timer_.stop();
    else
        timer_.start(ms);
}

int f_Q3Query::RefreshInterval() const {
    // A stopped QTimer still remembers its last interval, so the active state is asked first.
    return timer_.isActive() ? timer_.interval() : 0;
}

// Works from the bottom edge up and then from the right edge inwards; later steps read places set
// by earlier ones, so their order matters. With a client area of 760 x 406, pAction gets y = 406 -
// 28 - 10 = 368, pStatus y = 368 - 30 - 10 = 328, and pServs reaches from 4 + 45 + 4 = 53 down to
// 328, a height of 275.
void f_Q3Query::Form_Resize() {
    if (isMinimized())
        return;
    // Below the minimum size the layout stops shrinking and the window's edge cuts it off, which
    // keeps the computed heights and widths positive.
    const int W = std::max(client_->width(), kMinLayoutWidth);
    const int H = std::max(client_->height(), kMinLayoutHeight);
    const auto place = [](PictureBox* box, int left, int top, int width, int height) {
        box->Move(left, top, width, height);
    };
    place(pAction, 2, H - pAction->height() - 10, pAction->width(), pAction->height());
    place(pFindPlayer, pAction->x() + pAction->width() + 10, pAction->y(), pFindPlayer->width(),
          pFindPlayer->height());
    place(pLaunch, pLaunch->x(), pAction->y(), pLaunch->width(), pLaunch->height());
    place(pStatus, 2, pAction->y() - pStatus->height() - 10, pStatus->width(), pStatus->height());
    place(pCriteria, pCriteria->x(), 4, pCriteria->width(), pCriteria->height());
    place(pGameType, pGameType->x(), pCriteria->y(), pGameType->width(), pGameType->height());
    place(pPlaydeck, pPlaydeck->x(), pCriteria->y(), pPlaydeck->width(), pPlaydeck->height());

    // pServs is moved twice below, first for its height and then for its width. The list is told
    // before and after, and refreshed when its box has its final size.
    c_PicList* servers = servers_;
    if (servers)
        servers->DoRefresh(false);
    const int servsTop = pCriteria->y() + pCriteria->height() + 4;
    place(pServs, pServs->x(), servsTop, pServs->width(), pStatus->y() - servsTop);
    // The two right-hand boxes share the height, with 10 pixels above, 20 between and 10 below:
    // 406 gives 183 each. A half goes to the even number, so 405 gives 182 and 407 gives 184.
    const int P = static_cast<int>(RoundHalfEven(H / 2.0 - 20));
    place(pPlayers, W - pPlayers->width() - 2, 10, pPlayers->width(), P);
    place(pOther, pPlayers->x(), H - P - 10, pOther->width(), P);
    // pLaunch has its y already; its x had to wait for pOther. At a width of 760, pPlayers and
    // pOther start at 640 and pLaunch at 640 - 119 - 2 = 519.
    place(pLaunch, pOther->x() - pLaunch->width() - 2, pLaunch->y(), pLaunch->width(),
          pLaunch->height());
    place(pServs, 2, pServs->y(), pPlayers->x() - 8, pServs->height());
    if (servers) {
        servers->DoRefresh(true);
        servers->Refresh();
    }
    // Comes after the last move of pServs, whose width it takes over.
    place(pStatus, pStatus->x(), pStatus->y(), pServs->width(), pStatus->height());
    PaintBackground();
}

void f_Q3Query::PaintBackground() {
    // The drawing calls name no surface of their own: they paint on the one given here until
    // EndDraw().
    BeginDraw(client_->hDC(), PenStyle::Solid, RGB(0, 255, 0), 1, RGB(0, 0, 255), BkMode::Opaque);
    DiagonalGradient(0, 0, float(width()), float(height()), kWhite, kBlack);
    EndDraw();
    client_->Refresh();
}

void f_Q3Query::DrawGameType() {
    const GameTypeLook* look = nullptr;
    for (const GameTypeLook& l : kLooks)
        if (EqualsNoCase(criteria_.cGametype, l.gameType))
            look = &l;
    BeginDraw(pGameType->hDC(), PenStyle::Solid, RGB(255, 0, 0), 1, kBlack, BkMode::Transparent);
    Box3D(kBlack, kWhite, RGB(0, 0, 255), 0, 0, float(pGameType->width() - 1),
          float(pGameType->height() - 1));
    if (look) {
        pGameType->SetFont("Arial", 8, false);
        DrawTextColor(look->captionColor);
        PrintText(look->caption, float(look->captionX), kCaptionY);
        pGameType->SetFont("Times New Roman", 18, false);
        DrawTextColor(kBlack);
        // The shadow is drawn first so that the coloured code covers it: for "CTF" black at 48, 18
        // and then the colour at 45, 15.
        PrintText(look->code, float(look->codeX + kShadowOffset), kCodeY + kShadowOffset);
        DrawTextColor(look->codeColor);
        PrintText(look->code, float(look->codeX), kCodeY);
    }
    if (gameTypeKeys_->HasFocus())
        KeyboardBox::DrawMark(3, 3, float(pGameType->width() - 4), float(pGameType->height() - 4),
                              kWhite);
    EndDraw();
    pGameType->Refresh();
    const std::string name = std::string("Game Type: ") + (look ? look->caption : "");
    // This also runs when only the focus changed, so screen readers are told of a new name only if
    // the text really differs.
    if (name != gameTypeKeys_->Caption()) {
        gameTypeKeys_->Caption(name);
        DrawnControl::Notify(pGameType, QAccessible::NameChanged);
    }
}

// Draws nothing but the focus mark. Cls() comes first to take off an earlier mark, so a box that
// lost the focus shows none.
void f_Q3Query::DrawPlaydeck() {
    pPlaydeck->Cls();
    if (playdeckKeys_->HasFocus()) {
        BeginDraw(pPlaydeck->hDC(), PenStyle::Dot, kWhite, 1, kBlack, BkMode::Transparent);
        KeyboardBox::DrawMark(1, 1, float(pPlaydeck->width() - 2), float(pPlaydeck->height() - 2),
                              kWhite);
        EndDraw();
    }
    pPlaydeck->Refresh();
}

void f_Q3Query::pGameType_Click() {
    const std::string& current = criteria_.cGametype;
    const auto count = std::size(kCycle);
    for (size_t i = 0; i < count; ++i) {
        if (EqualsNoCase(current, kCycle[i])) {
            // The remainder closes the circle: "1v1" at index 3 gives (3 + 1) % 4 = 0, which is
            // "*". A type missing from kCycle stays unchanged.
            criteria_.cGametype = kCycle[(i + 1) % count];
            // current refers to the string just changed, so going on would match the new value
            // too: from "*" the loop would pass through all four types and end at "*" again.
            break;
        }
    }
    DrawGameType();
}

void f_Q3Query::MouseWheel(int&, int& zDelta, int&, int&) {
    if (zDelta == 0 || !servers_)
        return;
    // Touchpads and fine wheels send parts of a notch: they add up to whole steps. A turn
    // the other way starts the count again.
    if ((wheelRest_ < 0) != (zDelta < 0))
        wheelRest_ = 0;
    wheelRest_ += zDelta;
    // Division cuts towards zero, so one formula serves both directions: a rest of 150 makes one
    // step up and leaves 30, -250 makes two steps down and leaves -10.
    const int steps = wheelRest_ / kWheelNotch;
    wheelRest_ -= steps * kWheelNotch;
    c_PicList& servers = *servers_;
    for (int i = 0; i < std::abs(steps); ++i) {
        if (steps > 0)
            servers.ScrollUp();
        else
            servers.ScrollDown();
        // Lets the window handle its events between steps, so a long turn is seen moving.
        // wheelRest_ has its final value before the loop, so a MouseWheel() nested in here goes on
        // from the right remainder.
        RunPendingEvents();
    }
}

void f_Q3Query::pPlaydeck_Click() {
    try {
        Processes::current().StartProgram(appPath_ + "\\Playdeck.exe");
        // Reached only if StartProgram() did not throw; after a failure the message appears and
        // the browser goes on.
        Q_EMIT PlaydeckStarted();
    } catch (const PlatformError&) {
        Dialogs::current().MessageBox("Could not execute Playdeck.exe", QueryActions::kTitle,
                                      MsgIcon::Critical);
    }
}

void f_Q3Query::RefreshTimer_Timer() {
    Q_EMIT RefreshTimer();
}

void f_Q3Query::mnuCMDGetServerList_Click() {
    Q_EMIT GetServerListChosen();
}

void f_Q3Query::mnuCMDCriteria_Click() {
    Q_EMIT CriteriaChosen();
}

void f_Q3Query::mnuCMDFavouritesOnly_Click(bool checked) {
    Q_EMIT FavouritesOnlyChosen(checked);
}

// The recent servers, newest first; choosing one selects or fetches its row.
void f_Q3Query::mnuCMDRecent_Show() {
    // clear() also deletes the actions of the last opening, and their connections go with them.
    mnuCMDRecent->clear();
    const auto& entries = recent_.Entries();
    if (entries.empty())
        mnuCMDRecent->addAction(QStringLiteral("(none yet)"))->setEnabled(false);
    for (const RecentServers::Entry& entry : entries) {
        const std::string name = Q3::StripColourCodes(entry.name);
        // A name that is empty without its colour codes is replaced by the address. Menus set the
        // text after a tab in a column of its own, where the address and time stand.
        const std::string text = (name.empty() ? Q3::AddressText(entry.record) : name) + "\t" +
                                 Q3::AddressText(entry.record) + "  " + entry.time;
        // A name's "&" is no access key.
        QString caption = toQString(text);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The action may be chosen after the list of entries has changed, so the lambda keeps its
        // own copy of the record and not the reference.
        const std::string record = entry.record;
        connect(mnuCMDRecent->addAction(caption), &QAction::triggered, this,
                [this, record] { Q_EMIT RecentChosen(record); });
    }
}

void f_Q3Query::mnuCMDExit_Click() {
    hide();
    Q_EMIT ExitChosen();
}

// With a direct connection the signal returns when its listener does. A listener that waits for
// its dialog inside the slot, as f_Q3Network::Run() does, therefore keeps this window hidden until
// the dialog is done. The two commands below work the same way.
void f_Q3Query::mnuSetFriends_Click() {
    hide();
    Q_EMIT FriendsChosen();
    show();
    if (servers_)
        servers_->Refresh();
}

void f_Q3Query::mnuSetNetwork_Click() {
    hide();
    Q_EMIT NetworkChosen();
    show();
}

void f_Q3Query::mnuFindQ3_Click() {
    hide();
    Q_EMIT FindQ3Chosen();
    show();
}

void f_Q3Query::mnuAbout_Click() {
    std::string text = "FragWatch\r\nFinds a game server to play on.\r\n\r\n";
    const std::string source = CountryLookup::Shared().Source();
    // The source is named in brackets if there is one; otherwise the sentence just ends.
    text += "The servers' countries come from the location database on this computer" +
            (source.empty() ? std::string(".") : " (" + source + ").") + "\r\n";
    text += "Flags: public domain pictures by Mark James.";
    Dialogs::current().MessageBox(text, QueryActions::kTitle, MsgIcon::Information);
}

void f_Q3Query::closeEvent(QCloseEvent* event) {
    // The window is hidden, never destroyed; the controller's loop ends the program.
    event->accept();
    // An accepted close would hide the window only after this handler returns, but listeners of
    // ExitChosen expect it hidden already.
    hide();
    Q_EMIT ExitChosen();
}

void f_Q3Query::keyPressEvent(QKeyEvent* event) {
    // Shift has to be the only modifier: Ctrl+Shift+F10 goes to the base class like other keys.
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey)
        Q_EMIT MenuKey();
    else
        QMainWindow::keyPressEvent(event);
}
