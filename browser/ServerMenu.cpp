#include "ServerMenu.h"

#include "PictureBox.h"
#include "Q3Protocol.h"
#include "Text.h"
#include "c_PicLabel.h"
#include "c_PicList.h"
#include "c_Q3Net.h"
#include "c_Q3Query.h"
#include "c_Q3QueryLists.h"
#include "f_Q3Query.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>

#include <algorithm>

ServerMenu::ServerMenu(c_Q3Query& query, f_Q3Query& window)
    : query_(query)
    , window_(window)
    , menu_(&window) {
    mnuSrvRefresh = menu_.addAction(QStringLiteral("Refresh This Server"));
    mnuSrvCopy = menu_.addAction(QStringLiteral("Copy Address"));
    mnuSrvFavourite = menu_.addAction(QStringLiteral("Add to Favourites"));
    mnuSrvJoin = menu_.addAction(QStringLiteral("Join When a Slot Frees"));
    connect(mnuSrvRefresh, &QAction::triggered, this, &ServerMenu::mnuSrvRefresh_Click);
    connect(mnuSrvCopy, &QAction::triggered, this, &ServerMenu::mnuSrvCopy_Click);
    connect(mnuSrvFavourite, &QAction::triggered, this, &ServerMenu::mnuSrvFavourite_Click);
    connect(mnuSrvJoin, &QAction::triggered, this, &ServerMenu::mnuSrvJoin_Click);
    connect(&query_.Q3Lists().sList, &c_PicList::LineRightClicked, this,
            &ServerMenu::sList_LineRightClicked);
    connect(&window_, &f_Q3Query::MenuKey, this, &ServerMenu::fQuery_MenuKey);
}

ServerMenu::~ServerMenu() = default;

void ServerMenu::Open(const QPoint& at) {
    server_ = query_.Q3Lists().SelectedServer();
    if (server_ < 0)
        return;
    const bool favourite =
        query_.Favourites().Contains(query_.Q3Net().Server(server_).address.Record());
    mnuSrvFavourite->setText(favourite ? QStringLiteral("Remove from Favourites")
                                       : QStringLiteral("Add to Favourites"));
    const bool waitingHere = query_.Waiting() && query_.WaitServer() == server_;
    mnuSrvJoin->setText(waitingHere ? QStringLiteral("Stop Waiting")
                                    : QStringLiteral("Join When a Slot Frees"));
    // The list holds the mouse while a button is down; the menu needs it now.
    window_.pServs->ReleaseCapture();
    menu_.popup(at);
}

void ServerMenu::sList_LineRightClicked() {
    // The list reports every move with the right button held; one menu is enough.
    if (!menu_.isVisible())
        Open(QCursor::pos());
}

void ServerMenu::fQuery_MenuKey() {
    c_PicList& list = query_.Q3Lists().sList;
    const int32_t row = list.LineSelectedNum() - (list.ScrollerValue() - 1);
    const bool inView = row >= 0 && row <= list.VisibleRows();
    const float y = list.HeaderHeight() + list.RowHeight() * float(inView ? row + 1 : 0);
    Open(window_.pServs->mapToGlobal(QPoint(int(list.ColLeft(0)) + 20, int(y))));
}

void ServerMenu::mnuSrvRefresh_Click() {
    query_.RefreshServer(server_);
}

void ServerMenu::mnuSrvCopy_Click() {
    QGuiApplication::clipboard()->setText(toQString(query_.Q3Net().Server(server_).address.Text()));
}

void ServerMenu::mnuSrvFavourite_Click() {
    const c_Q3Net& net = query_.Q3Net();
    const std::string record = net.Server(server_).address.Record();
    FavouriteServers& favourites = query_.Favourites();
    if (favourites.Contains(record)) {
        favourites.Remove(record);
        if (query_.FavouritesOnly)
            query_.Q3Lists().ShowFavouritesOnly(true);
    } else if (!favourites.Add(record, net.Server(server_).name)) {
        query_.Q3Status().Caption(
            "The favourites are full: " + std::to_string(FavouriteServers::kMax) + " servers.");
        return;
    }
    query_.Q3Lists().sList.Refresh();
}

void ServerMenu::mnuSrvJoin_Click() {
    if (query_.Waiting() && query_.WaitServer() == server_)
        query_.StopWait();
    else
        query_.StartWait(server_);
}
