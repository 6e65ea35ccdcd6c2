#pragma once
// The menu of one server of the list: a right click on its row opens it, and so do the
// menu key and Shift+F10 for the selected row. Refreshes the server alone, copies its
// address or a link that joins it, keeps it as a favourite, waits for a free slot on it, or
// opens its remote console.
#include "browser/RemoteConsoles.h"

#include <QMenu>
#include <QObject>

#include <cstdint>

class FavouriteServers;
class QAction;
class QPoint;
class QWidget;
class QueryActions;
class c_PicLabel;
class c_Q3Net;
class c_Q3QueryLists;

class ServerMenu final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerMenu)

public:
    // The menu of the server list's rows in lists; window is the menu's parent.
    ServerMenu(QueryActions& actions, const c_Q3Net& net, c_Q3QueryLists& lists,
               FavouriteServers& favourites, c_PicLabel& status, QWidget& window);
    ~ServerMenu() override;

    QMenu* Menu() { return &menu_; }
    // The server the menu was last opened for; -1 before.
    int16_t Server() const { return server_; }
    // Opens the menu for the selected row at a point of the screen; nothing without one.
    void Open(const QPoint& at);

    QAction* mnuSrvRefresh;
    QAction* mnuSrvCopy;
    QAction* mnuSrvCopyLink;
    QAction* mnuSrvFavourite;
    QAction* mnuSrvJoin;
    QAction* mnuSrvConsole;

public Q_SLOTS:
    void sList_LineRightClicked();
    // The menu key or Shift+F10: the menu opens below the selected row.
    void fQuery_MenuKey();
    void mnuSrvRefresh_Click();
    void mnuSrvCopy_Click();
    void mnuSrvCopyLink_Click();
    void mnuSrvFavourite_Click();
    void mnuSrvJoin_Click();
    void mnuSrvConsole_Click();

private:
    QueryActions& actions_;
    const c_Q3Net& net_;
    c_Q3QueryLists& lists_;
    FavouriteServers& favourites_;
    c_PicLabel& status_;
    QMenu menu_;
    int16_t server_ = -1;
    RemoteConsoles consoles_;
};
