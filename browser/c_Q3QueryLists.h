#pragma once
// The three drawn lists of the main window: the servers that met the criteria, the
// players and the settings of the selected server. Prints their cells, refills the
// detail lists when the selection changes, sorts on a header click and redraws the
// server list on every tick of the refresh timer.
#include "c_PicList.h"

#include <QObject>

#include <cstdint>
#include <string>

class PictureBox;
class c_Q3Query;
class f_Q3Query;

class c_Q3QueryLists final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(c_Q3QueryLists)

public:
    static constexpr const char* kServerHeader =
        "Server Name\\ Ping \\  In  \\ Game Mod \\  Map Name  ";

    c_Q3QueryLists(c_Q3Query& query, f_Q3Query& window);

    bool sListChanged = false;
    c_PicList sList;
    c_PicList pList;
    c_PicList oList;

    // Refills the players and settings lists when sListChanged is set.
    void CheckUpdates();
    void ClearAll();
    // The server the selected line of the server list names; -1 when there is none.
    int16_t SelectedServer();

public Q_SLOTS:
    void sList_LinePrint(const std::string& TXT, PictureBox* PicBox, float MaxWidth, float X1,
                         float Y1, int32_t LineNum);
    void pList_LinePrint(const std::string& TXT, PictureBox* PicBox, float MaxWidth, float X1,
                         float Y1, int32_t LineNum);
    void oList_LinePrint(const std::string& TXT, PictureBox* PicBox, float MaxWidth, float X1,
                         float Y1, int32_t LineNum);
    void sList_LineSelChanged();
    void pList_LineSelChanged();
    void oList_LineSelChanged();
    void sList_HeaderSelChanged();
    void sList_HeaderSelClicked();
    void sList_SubHeaderChanged(int16_t SubHeaderNum, const std::string& SubHeaderTXT);
    void fQuery_RefreshTimer();

private:
    void FillPlayers(int16_t server);
    void FillSettings(int16_t server);

    c_Q3Query& query_;
    f_Q3Query& window_;
};
