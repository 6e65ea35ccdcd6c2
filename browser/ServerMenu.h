#pragma once
// The menu of one server of the list: a right click on its row opens it, and so do the
// menu key and Shift+F10 for the selected row. Refreshes the server alone, copies its
// address, keeps it as a favourite, waits for a free slot on it, or opens its remote console.
#include "RemoteConsoles.h"

#include <QMenu>
#include <QObject>

#include <cstdint>

class QAction;
class QPoint;
class c_Q3Query;
class f_Q3Query;

class ServerMenu final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerMenu)

public:
    ServerMenu(c_Q3Query& query, f_Q3Query& window);
    ~ServerMenu() override;

    QMenu* Menu() { return &menu_; }
    // The server the menu was last opened for; -1 before.
    int16_t Server() const { return server_; }
    // Opens the menu for the selected row at a point of the screen; nothing without one.
    void Open(const QPoint& at);

    QAction* mnuSrvRefresh;
    QAction* mnuSrvCopy;
    QAction* mnuSrvFavourite;
    QAction* mnuSrvJoin;
    QAction* mnuSrvConsole;

public Q_SLOTS:
    void sList_LineRightClicked();
    // The menu key or Shift+F10: the menu opens below the selected row.
    void fQuery_MenuKey();
    void mnuSrvRefresh_Click();
    void mnuSrvCopy_Click();
    void mnuSrvFavourite_Click();
    void mnuSrvJoin_Click();
    void mnuSrvConsole_Click();

private:
    c_Q3Query& query_;
    f_Q3Query& window_;
    QMenu menu_;
    int16_t server_ = -1;
    RemoteConsoles consoles_;
};
