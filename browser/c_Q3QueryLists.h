#pragma once
// The three drawn lists of the main window: the servers that met the criteria, the
// players and the settings of the selected server. Prints their cells, refills the
// detail lists when the selection changes, sorts on a header click and redraws the
// server list on every tick of the refresh timer.
#include "browser/CountryFlags.h"
#include "browser/controls/c_PicList.h"

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

class FavouriteServers;
class FriendNames;
class PictureBox;
class c_PicLabel;
namespace Q3 {
struct ServerRecord;
}
class c_Q3Net;

class c_Q3QueryLists final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(c_Q3QueryLists)

public:
    static constexpr const char* kServerHeader =
        "Server Name\\ Ping \\  In  \\ Game Mod \\  Map Name  ";
    // The marks at the right end of a row's name, and the colour of a bot's name.
    static constexpr int kFavouriteColor = 0x0000C8FF; // RGB(255, 200, 0)
    static constexpr int kFriendColor = 0x00FFC85A;    // RGB(90, 200, 255)
    static constexpr int kBotColor = 0x00787878;       // RGB(120, 120, 120)
    static constexpr int kLanColor = 0x0078E650;       // RGB(80, 230, 120)

    // The boxes the lists are drawn in.
    struct Boxes {
        PictureBox* servers;
        PictureBox* players;
        PictureBox* other;
    };

    // The lists show what net holds, mark favourites, friends and servers on the local
    // network, and tell the selected player or setting in status.
    c_Q3QueryLists(const c_Q3Net& net, c_PicLabel& status, const FavouriteServers& favourites,
                   const FriendNames& friends, const Boxes& boxes);

    bool sListChanged = false;
    c_PicList sList;
    c_PicList pList;
    c_PicList oList;

    // The criteria in the row under the server list's headers: name\ping\in\mod\map.
    void ShowCriteria(const std::string& subHeader);
    // Refills the players and settings lists when sListChanged is set.
    void CheckUpdates();
    void ClearAll();
    // Where the flags are drawn from: the suite's own unless a test says otherwise.
    void UseFlags(const std::string& folder) { flags_ = CountryFlags(folder); }
    // The server the selected line of the server list names; -1 when there is none.
    int16_t SelectedServer();

    // A server-list row for server s: its cells, each followed by a backslash.
    static std::string ServerRow(const c_Q3Net& net, int16_t s);
    // "players/slots" as the list shows them.
    static std::string PlayersCell(const Q3::ServerRecord& server);
    // Adds server s's row, or keeps it aside while only favourites are shown (a server
    // found by the player search always shows).
    void AddServerRow(int16_t s, bool found = false);
    // The line of server s's row; -1 when it is not listed.
    int32_t RowOfServer(int16_t s) const;
    // Writes server s's row anew from its record; false when it is not listed.
    bool UpdateServerRow(int16_t s);
    // Selects server s's row and scrolls it into view; false when it is not listed.
    bool SelectServerRow(int16_t s);
    // Shows only the favourites' rows, or every row again; false when the rows left out
    // are not known (a list restored while only favourites showed).
    bool ShowFavouritesOnly(bool only);
    // Whether the rows left out by the favourites filter are known.
    void RowsComplete(bool complete) { rowsComplete_ = complete; }
    // Only the favourites' rows show (the criteria still apply).
    bool FavouritesOnly() const { return favouritesOnly_; }
    // Sets the filter for the rows still to come; the rows there are stay.
    void FavouritesOnly(bool only) { favouritesOnly_ = only; }

Q_SIGNALS:
    // The user edited the criteria in the row under the headers: name\ping\in\mod\map.
    void SubHeaderEdited(const std::string& subHeader);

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
    void AddHumans(int16_t server);
    void AddCountry(const std::string& code);
    int16_t ServerOfLine(int32_t LineNum) const;
    bool Shown(int16_t s) const;
    void RebuildRows(const std::vector<int16_t>& servers);
    void DrawMarks(int16_t s, float& MaxWidth, float X1, float Y1);
    void DrawFlag(int16_t s, PictureBox* box, float& X1, float& MaxWidth, float Y1);

    std::vector<int16_t> hidden_; // rows kept aside while only favourites show
    bool rowsComplete_ = true;
    bool favouritesOnly_ = false;
    std::vector<bool> playerBots_; // per line of the players list

    const c_Q3Net& net_;
    c_PicLabel& status_;
    const FavouriteServers& favourites_;
    const FriendNames& friends_;
    CountryFlags flags_{CountryFlags::SuiteFolder()};
};
