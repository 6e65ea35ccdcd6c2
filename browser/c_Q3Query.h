#pragma once
// The browser's application controller: owns the main window, the query object, the
// lists, the buttons and the status line for the whole run, keeps the search criteria,
// handles the query object's events and runs the main loop until AllDone is set.
#include "browser/QueryActions.h"
#include "browser/query/Q3Criteria.h"
#include "browser/servers/FavouriteServers.h"
#include "browser/servers/FriendNames.h"
#include "browser/servers/FriendWatch.h"
#include "browser/servers/RecentServers.h"
#include "core/platform/Clock.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class c_PicLabel;
class c_Q3Net;
class c_Q3QueryButtons;
class c_Q3QueryLists;
class ServerMenu;
class SlotWait;
class f_Criteria;
class f_Friends;
class f_Q3Find;
class f_Q3Network;
class f_Q3Query;
class TerminationSignals;

class c_Q3Query final : public QObject, public QueryActions {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(c_Q3Query)

public:
    static constexpr const char* kTitle = QueryActions::kTitle;

    // appPath: the program's folder as a DOS path without a trailing backslash; every
    // file of the browser lives there. Waits and query time-outs run on clock.
    explicit c_Q3Query(const std::string& appPath, Clock& clock = Clock::Steady());
    ~c_Q3Query() override;

    c_Q3QueryLists& Q3Lists() { return *Q3Lists_; }
    c_Q3QueryButtons& Q3Buttons() { return *Q3Buttons_; }
    c_PicLabel& Q3Status() { return *Q3Status_; }
    // Set to end the program after the current pass of the main loop.
    bool AllDone() const { return allDone_; }
    void AllDone(bool done) { allDone_ = done; }
    const std::string& QuakePath() const { return quakePath_; }
    bool PunkBuster() const { return punkBuster_; }
    bool ForceFullRefresh() const override { return forceFullRefresh_; }
    void ForceFullRefresh(bool force) override { forceFullRefresh_ = force; }
    const std::string& FindPName() const { return findPName_; }
    void FindPName(const std::string& name) override { findPName_ = name; }
    const std::string& cGametype() const { return criteria_.cGametype; }
    void cGametype(const std::string& value) { criteria_.cGametype = value; }
    const std::string& cMod() const { return criteria_.cMod; }
    void cMod(const std::string& value) { criteria_.cMod = value; }
    c_Q3Net& Q3Net() { return *Q3Net_; }

    // Restores the state, shows the window, runs the main loop until AllDone, saves the
    // state, and ends the process. A request to end from outside (a signal, the end of
    // the desktop session) ends it the same way.
    [[noreturn]] void Run();
    // All of Run but ending the process and listening for requests from outside.
    void RunLoop();
    void SaveState();
    void RestoreState();
    // The rows of the server list, its selection and its scroll position.
    void SaveRows();
    void UpdateCriteria();

    static std::string StripQ3Chars(const std::string& text);
    // Locates the game with the user's help and stores what the user confirmed.
    void FindQ3();

    const std::string& AppPath() const { return appPath_; }
    // Where the server table, the rows and the launch batch file are kept (StateFolder.h).
    const std::string& StatePath() const { return statePath_; }
    f_Q3Query& MainWindow() { return *window_; }
    f_Criteria& CriteriaDialog() { return *criteriaDialog_; }
    f_Q3Find& FindDialog() { return *findDialog_; }
    f_Q3Network& NetworkDialog() { return *networkDialog_; }
    const Q3Criteria& Criteria() const override { return criteria_; }
    int16_t MasterRetryCount() const { return masterRetryCount_; }

    // The user's own lists, kept in the settings.
    FavouriteServers& Favourites() { return favourites_; }
    const FavouriteServers& Favourites() const { return favourites_; }
    RecentServers& Recent() { return recent_; }
    const FriendNames& Friends() const { return friends_; }
    FriendNames& Friends() { return friends_; }
    // Only the favourites' rows show (the criteria still apply); the lists keep the choice.
    void SetFavouritesOnly(bool only);
    ServerMenu& Menu() { return *menu_; }
    f_Friends& FriendsDialog() { return *friendsDialog_; }

    // A refresh begins: a wait ends, the favourites are queried with the master's list.
    void RefreshStarting() override;
    // Queries server s alone; its row and the detail lists follow its answer.
    void RefreshServer(int16_t s) override;
    // Selects a recent server's row, or queries it and lists it when it answers.
    void OpenRecent(const std::string& record);
    // Records server s as played on now.
    void RecordLaunch(int16_t s);

    // Waiting for a free public slot on server s; the game is launched once there is one.
    void StartWait(int16_t s) override;
    // Ends the wait, if one runs, saying so in the status line.
    void StopWait() override;
    bool Waiting() const override;
    // The server waited on; -1 when none.
    int16_t WaitServer() const override;

public Q_SLOTS:
    void Q3Net_QueryingMaster();
    void Q3Net_NoResponseFromMaster();
    void Q3Net_QueryingServer(int16_t ServNumber, int16_t OutOf);
    void Q3Net_QueryingDone(int16_t Total);
    void Q3Net_ServerQueried(int16_t ServNum);
    void Q3Net_ServerAnswered(int16_t ServNum);
    void Q3Net_ServerSilent(int16_t ServNum);
    void Q3Net_MasterEntryRejected(const std::string& Entry);
    void Wait_Waiting(int16_t server, int players, int slots);
    void Wait_SlotFree(int16_t server);
    void Wait_Silent(int16_t server);

private:
    // What only the buttons ask.
    void SetRefreshInterval(int ms) override;
    void EditCriteria() override;
    LaunchRequest GameLaunch() const override;
    void GameStarted(int16_t s) override;

    void CreateParts();
    void ConnectWindow();
    // The window's "&Get New Server List": a refresh that asks the master anew.
    void GetNewServerList();
    // The criteria edited in the list's sub-header: taken, and a refresh starts.
    void SubHeaderEdited(const std::string& subHeader);
    void LoadSavedLists();
    void NotifyFriends();
    void RenameFavourites();
    std::string ServerName(int16_t s) const;
    void ShowWaiting(bool waiting);
    // "&Exit" from outside the window: the state is saved at once, because whoever asked
    // may end the process right after.
    void EndRequested();
    void SaveStateOnce();
    // Rows and table are saved one after the other, so an end between the two can leave
    // rows whose keys now name other servers. Keeps only the rows whose text is what the
    // table holds for their key, so no row shows or launches another server; gives the
    // new number of the line numbered selected.
    int16_t KeepRowsOfThisTable(int16_t selected);

    std::string appPath_;
    bool allDone_ = false;
    std::string quakePath_;
    bool punkBuster_ = false;
    bool forceFullRefresh_ = false;
    std::string findPName_;
    std::string statePath_;
    std::string demoNote_;    // the status line's word that this is the demo network
    bool running_ = false;    // the state is restored and the main loop runs
    bool stateSaved_ = false; // the end's one save has been made
    Q3Criteria criteria_;
    int16_t masterRetryCount_ = 0;
    std::unique_ptr<f_Q3Query> window_;
    std::unique_ptr<c_Q3Net> Q3Net_;
    std::unique_ptr<c_Q3QueryLists> Q3Lists_;
    std::unique_ptr<c_Q3QueryButtons> Q3Buttons_;
    std::unique_ptr<c_PicLabel> Q3Status_;
    std::unique_ptr<f_Criteria> criteriaDialog_;
    std::unique_ptr<f_Q3Find> findDialog_;
    std::unique_ptr<f_Q3Network> networkDialog_;
    std::unique_ptr<f_Friends> friendsDialog_;
    Clock& clock_;
    FavouriteServers favourites_;
    RecentServers recent_;
    FriendNames friends_;
    FriendWatch friendWatch_;
    std::unique_ptr<SlotWait> wait_;
    std::unique_ptr<ServerMenu> menu_;
    std::vector<int16_t> answered_;    // servers that answered the running refresh
    std::set<std::string> refreshing_; // records queried alone for their rows
    std::set<std::string> listing_;    // records queried alone to be listed
    std::unique_ptr<TerminationSignals> endSignals_;
    // The count of servers queried moves with every reply, thousands of times a second
    // on a fast network; the status label shows it at a pace the eye can follow.
    void ShowQueryProgress();
    QTimer progressTimer_;
    std::string progressCaption_; // the latest count
    std::string progressShown_;   // the count the label shows
};
