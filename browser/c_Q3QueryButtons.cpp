/*
 * Handles the four buttons and carries out a launch, reaching the rest of the browser through the
 * QueryActions interface. The action button is a switch: its refreshing_ flag covers both a
 * refresh and a slot wait, and the other handlers click it to stop or start a refresh. A launch
 * goes through LaunchOn, whether from the button or from a slot that came free, and ends in
 * GameStarted only if the game was started.
 */
#include "browser/c_Q3QueryButtons.h"

#include "browser/QueryActions.h"
#include "browser/c_Q3QueryLists.h"
#include "browser/controls/c_PicLabel.h"
#include "browser/launch/Q3Launch.h"
#include "browser/query/Q3Criteria.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/c_Q3Net.h"
#include "core/SettingKeys.h"
#include "core/TextNumber.h"
#include "core/platform/Dialogs.h"
#include "core/platform/EventWait.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Interval of the window's refresh tick while a refresh runs; an interval of 0 turns the tick off.
constexpr int kRefreshTickMs = 1000;
} // namespace

c_Q3QueryButtons::c_Q3QueryButtons(QueryActions& actions, c_Q3Net& net, c_Q3QueryLists& lists,
                                   c_PicLabel& status, QWidget& window, const Boxes& boxes)
    : actions_(actions)
    , net_(net)
    , lists_(lists)
    , status_(status)
    , window_(window) {
    BCriteria.Create(boxes.criteria, "Search Criteria");
    BAction.Create(boxes.action, "Refresh");
    BAction.SetColors(kGreen, true);
    BFindPlayer.Create(boxes.findPlayer, "Find Player");
    BLaunch.Create(boxes.launch, "Launch!");
    BLaunch.SetColors(kRed, true);
    connect(&BFindPlayer, &c_PicButton::Clicked, this, &c_Q3QueryButtons::BFindPlayer_Clicked);
    connect(&BLaunch, &c_PicButton::Clicked, this, &c_Q3QueryButtons::BLaunch_Clicked);
    connect(&BCriteria, &c_PicButton::Clicked, this, &c_Q3QueryButtons::BCriteria_Clicked);
    connect(&BAction, &c_PicButton::Clicked, this, &c_Q3QueryButtons::BAction_Clicked);
}

void c_Q3QueryButtons::ShowRefreshing(bool running) {
    refreshing_ = running;
    BAction.SetColors(running ? kRed : kGreen, true);
    BAction.Caption(running ? "Stop" : "Refresh");
}

void c_Q3QueryButtons::BAction_Clicked() {
    c_Q3Net& net = net_;
    // Checked before the plain refresh case, since Refreshing() is true during a wait too and
    // there is no query list to halt then.
    if (Refreshing() && actions_.Waiting()) {
        actions_.StopWait();
        return;
    }
    if (Refreshing()) {
        actions_.SetRefreshInterval(0);
        ShowRefreshing(false);
        net.setqStopAll(true);
        lists_.sList.Refresh();
        status_.Caption("Refresh Halted!");
        return;
    }
    actions_.SetRefreshInterval(kRefreshTickMs);
    ShowRefreshing(true);
    lists_.ClearAll();
    // The filters, the options and, through RefreshStarting, the favourites must all be set before
    // QueryServerList starts.
    net.setqfGameType(actions_.Criteria().cGametype);
    net.setqfModName(actions_.Criteria().cMod);
    net.setOptions(QueryOptions::FromSettings());
    actions_.RefreshStarting();
    bool force = actions_.ForceFullRefresh();
    net.QueryServerList(force);
    // The force flag holds for one refresh only; the next plain click is not forced.
    actions_.ForceFullRefresh(false);
}

void c_Q3QueryButtons::BFindPlayer_Clicked() {
    window_.hide();
    // Cancelling counts as an empty name: it clears the earlier search and starts no refresh.
    const std::string name =
        Dialogs::current().InputBox("Player Name:", "Frag Watch Find Player", "").value_or("");
    actions_.FindPName(name);
    if (!name.empty()) {
        if (Refreshing()) {
            // This click stops the running refresh, and its pending events are handled before the
            // click below starts the new one.
            BAction.Click();
            RunPendingEvents();
            RunPendingEvents();
        }
        actions_.ForceFullRefresh(true);
        BAction.Click();
    }
    window_.show();
}

void c_Q3QueryButtons::BLaunch_Clicked() {
    // The handlers hide the window while a dialog or a launch is under way, so a click arriving
    // then is ignored.
    if (!window_.isVisible())
        return;
    c_PicList& servers = lists_.sList;
    // -1 stands for no server: with an empty list the game is launched without connecting to one.
    LaunchOn(servers.LineCount() == 0 ? int16_t(-1) : CriteriaNumber(servers.LineSelectedKey()));
}

// The window stays hidden after a successful launch, as GameStarted then ends the browser.
void c_Q3QueryButtons::LaunchOn(int16_t s) {
    window_.hide();
    if (!LaunchGame(s)) {
        // The failure has been shown; the browser stays open.
        window_.show();
        return;
    }
    actions_.GameStarted(s);
}

bool c_Q3QueryButtons::LaunchGame(int16_t s) {
    LaunchRequest request = actions_.GameLaunch();
    if (s >= 0) {
        const c_Q3Net& net = net_;
        const Q3::ServerAddress& address = net.Server(s).address;
        request.server = LaunchServer{address.HostText(), std::to_string(address.port)};
        if (net.NeedsPassword(s)) {
            // Asked for each launch and never kept: it goes to the game and nowhere else.
            const std::optional<std::string> password = Dialogs::current().PasswordBox(
                "Password for " + Q3::StripColourCodes(net.Server(s).name) + ":",
                QueryActions::kTitle);
            // Cancelling gives up the launch and LaunchOn shows the window again; an empty
            // password that was confirmed is still passed on.
            if (!password)
                return false;
            request.password = *password;
        }
    }
    return ::LaunchGame(request);
}

void c_Q3QueryButtons::BCriteria_Clicked() {
    // Called only while something runs, so it stops the refresh or wait and cannot start one.
    if (Refreshing())
        BAction_Clicked();
    window_.hide();
    actions_.EditCriteria();
    window_.show();
}
