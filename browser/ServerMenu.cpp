/*
 * Runs the context menu of the server list. Open stores the selected server's number in server_
 * and sets the captions that depend on its state; the click handlers then act on server_, so they
 * need an Open that found a selection. Refreshing and waiting are passed to QueryActions, while
 * the clipboard, the favourites and the remote consoles are handled here.
 */
#include "browser/ServerMenu.h"

#include "browser/QueryActions.h"
#include "browser/c_Q3QueryLists.h"
#include "browser/controls/c_PicLabel.h"
#include "browser/controls/c_PicList.h"
#include "browser/launch/JoinLink.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/c_Q3Net.h"
#include "browser/servers/FavouriteServers.h"
#include "core/platform/Text.h"
#include "gui/platform/PictureBox.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>

#include <algorithm>

ServerMenu::ServerMenu(QueryActions& actions, const c_Q3Net& net, c_Q3QueryLists& lists,
                       FavouriteServers& favourites, c_PicLabel& status, QWidget& window)
    : actions_(actions)
    , net_(net)
    , lists_(lists)
    , favourites_(favourites)
    , status_(status)
    , menu_(&window)
    , consoles_(window) {
    mnuSrvRefresh = menu_.addAction(QStringLiteral("Refresh This Server"));
    mnuSrvCopy = menu_.addAction(QStringLiteral("Copy Address"));
    mnuSrvCopyLink = menu_.addAction(QStringLiteral("Copy Link"));
    mnuSrvFavourite = menu_.addAction(QStringLiteral("Add to Favourites"));
    mnuSrvJoin = menu_.addAction(QStringLiteral("Join When a Slot Frees"));
    mnuSrvConsole = menu_.addAction(QStringLiteral("Remote Console…"));
    connect(mnuSrvRefresh, &QAction::triggered, this, &ServerMenu::mnuSrvRefresh_Click);
    connect(mnuSrvCopy, &QAction::triggered, this, &ServerMenu::mnuSrvCopy_Click);
    connect(mnuSrvCopyLink, &QAction::triggered, this, &ServerMenu::mnuSrvCopyLink_Click);
    connect(mnuSrvFavourite, &QAction::triggered, this, &ServerMenu::mnuSrvFavourite_Click);
    connect(mnuSrvJoin, &QAction::triggered, this, &ServerMenu::mnuSrvJoin_Click);
    connect(mnuSrvConsole, &QAction::triggered, this, &ServerMenu::mnuSrvConsole_Click);
    connect(&lists_.sList, &c_PicList::LineRightClicked, this, &ServerMenu::sList_LineRightClicked);
}

ServerMenu::~ServerMenu() = default;

void ServerMenu::Open(const QPoint& at) {
    // The number is taken once, at opening, so the menu keeps its server even if the selection
    // moves while it is open.
    server_ = lists_.SelectedServer();
    if (server_ < 0)
        return;
    // Favourites are looked up by address record, not by list number.
    const bool favourite = favourites_.Contains(net_.Server(server_).address.Record());
    mnuSrvFavourite->setText(favourite ? QStringLiteral("Remove from Favourites")
                                       : QStringLiteral("Add to Favourites"));
    // The wait may be for another server; only a wait for this one turns the entry into "Stop
    // Waiting".
    const bool waitingHere = actions_.Waiting() && actions_.WaitServer() == server_;
    mnuSrvJoin->setText(waitingHere ? QStringLiteral("Stop Waiting")
                                    : QStringLiteral("Join When a Slot Frees"));
    // The list holds the mouse while a button is down; the menu needs it now.
    lists_.sList.PicBox()->ReleaseCapture();
    // popup returns at once, and the click handlers run later from the event loop, which is why
    // the server is kept in a member.
    menu_.popup(at);
}

void ServerMenu::sList_LineRightClicked() {
    // The list reports every move with the right button held; one menu is enough.
    if (!menu_.isVisible())
        Open(QCursor::pos());
}

void ServerMenu::fQuery_MenuKey() {
    c_PicList& list = lists_.sList;
    const int32_t row = list.LineSelectedNum() - (list.ScrollerValue() - 1);
    const bool inView = row >= 0 && row <= list.Geometry().VisibleRows;
    const float y =
        list.Geometry().HeaderHeight + list.Geometry().RowHeight * float(inView ? row + 1 : 0);
    // The point lies 20 pixels right of the first column's left edge and is turned into screen
    // coordinates, which Open expects.
    Open(lists_.sList.PicBox()->mapToGlobal(QPoint(int(list.Geometry().ColLeft(0)) + 20, int(y))));
}

void ServerMenu::mnuSrvRefresh_Click() {
    actions_.RefreshServer(server_);
}

void ServerMenu::mnuSrvCopy_Click() {
    QGuiApplication::clipboard()->setText(toQString(net_.Server(server_).address.Text()));
}

void ServerMenu::mnuSrvCopyLink_Click() {
    // The link is made from the same address text that "Copy Address" copies.
    QGuiApplication::clipboard()->setText(
        toQString(JoinLinkOf(net_.Server(server_).address.Text())));
}

void ServerMenu::mnuSrvFavourite_Click() {
    const c_Q3Net& net = net_;
    const std::string record = net.Server(server_).address.Record();
    // The state is tested again at the click rather than read from the caption.
    if (favourites_.Contains(record)) {
        favourites_.Remove(record);
        // The filter is set again although it is on, so that the list is chosen anew without the
        // removed server.
        if (lists_.FavouritesOnly())
            lists_.ShowFavouritesOnly(true);
    } else if (!favourites_.Add(record, net.Server(server_).name)) {
        // A refused Add changes nothing, so the reason goes to the status line and the list is not
        // redrawn.
        status_.Caption("The favourites are full: " + std::to_string(FavouriteServers::kMax) +
                        " servers.");
        return;
    }
    lists_.sList.Refresh();
}

void ServerMenu::mnuSrvJoin_Click() {
    // The same test as in Open, made at the click: if the wait ended while the menu was open, this
    // starts a new one whatever the caption says.
    if (actions_.Waiting() && actions_.WaitServer() == server_)
        actions_.StopWait();
    else
        actions_.StartWait(server_);
}

void ServerMenu::mnuSrvConsole_Click() {
    const c_Q3Net& net = net_;
    // The address text is the key of the console, so a server that has changed its name still gets
    // its earlier window back.
    consoles_.Open(net.Server(server_).address.Text(), net.Server(server_).name);
}
