#include "c_Q3QueryButtons.h"

#include "Dialogs.h"
#include "EventWait.h"
#include "Q3Launch.h"
#include "SettingKeys.h"
#include "TextCase.h"
#include "TextNumber.h"
#include "c_PicLabel.h"
#include "c_Q3Net.h"
#include "c_Q3Query.h"
#include "c_Q3QueryLists.h"
#include "f_Criteria.h"
#include "f_Q3Query.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int kRefreshTickMs = 1000;
} // namespace

c_Q3QueryButtons::c_Q3QueryButtons(c_Q3Query& query, f_Q3Query& window)
    : query_(query)
    , window_(window) {
    BCriteria.Create(window_.pCriteria, "Search Criteria");
    BAction.Create(window_.pAction, "Refresh");
    BAction.SetColors(kGreen, true);
    BFindPlayer.Create(window_.pFindPlayer, "Find Player");
    BLaunch.Create(window_.pLaunch, "Launch!");
    BLaunch.SetColors(kRed, true);
    connect(&BFindPlayer, &c_PicButton::Clicked, this, &c_Q3QueryButtons::BFindPlayer_Clicked);
    connect(&BLaunch, &c_PicButton::Clicked, this, &c_Q3QueryButtons::BLaunch_Clicked);
    connect(&BCriteria, &c_PicButton::Clicked, this, &c_Q3QueryButtons::BCriteria_Clicked);
    connect(&BAction, &c_PicButton::Clicked, this, &c_Q3QueryButtons::BAction_Clicked);
}

bool c_Q3QueryButtons::Refreshing() const {
    return EqualsNoCase(BAction.Caption(), "Stop");
}

void c_Q3QueryButtons::BAction_Clicked() {
    c_Q3Net& net = query_.Q3Net();
    if (Refreshing() && query_.Waiting()) {
        query_.StopWait();
        return;
    }
    if (Refreshing()) {
        window_.SetRefreshInterval(0);
        BAction.SetColors(kGreen, true);
        BAction.Caption("Refresh");
        net.setqStopAll(true);
        query_.Q3Lists().sList.Refresh();
        query_.Q3Status().Caption("Refresh Halted!");
        return;
    }
    if (!EqualsNoCase(BAction.Caption(), "Refresh"))
        return;
    window_.SetRefreshInterval(kRefreshTickMs);
    BAction.SetColors(kRed, true);
    BAction.Caption("Stop");
    query_.Q3Lists().ClearAll();
    net.setqfGameType(query_.cGametype());
    net.setqfModName(query_.cMod());
    net.setOptions(QueryOptions::FromSettings());
    query_.RefreshStarting();
    bool force = query_.ForceFullRefresh;
    net.QueryServerList(force);
    query_.ForceFullRefresh = false;
}

void c_Q3QueryButtons::BFindPlayer_Clicked() {
    window_.hide();
    query_.FindPName =
        Dialogs::current().InputBox("Player Name:", "Frag Watch Find Player", "").value_or("");
    if (!query_.FindPName.empty()) {
        if (Refreshing()) {
            BAction.Click();
            RunPendingEvents();
            RunPendingEvents();
        }
        query_.ForceFullRefresh = true;
        BAction.Click();
    }
    window_.show();
}

void c_Q3QueryButtons::BLaunch_Clicked() {
    if (!window_.isVisible())
        return;
    c_PicList& servers = query_.Q3Lists().sList;
    LaunchOn(servers.LineCount() == 0 ? int16_t(-1) : CriteriaNumber(servers.LineSelectedKey()));
}

void c_Q3QueryButtons::LaunchOn(int16_t s) {
    window_.hide();
    if (!LaunchGame(s)) {
        // The failure has been shown; the browser stays open.
        window_.show();
        return;
    }
    if (s >= 0)
        query_.RecordLaunch(s);
    query_.AllDone = true;
}

bool c_Q3QueryButtons::LaunchGame(int16_t s) {
    LaunchRequest request;
    request.QuakePath = query_.QuakePath;
    request.PunkBuster = query_.PunkBuster;
    request.AppPath = query_.AppPath();
    request.ProgramName = OwnProgramName();
    if (s >= 0) {
        const c_Q3Net& net = query_.Q3Net();
        const Q3::ServerAddress& address = net.Server(s).address;
        request.server = LaunchServer{address.HostText(), std::to_string(address.port)};
        if (net.NeedsPassword(s)) {
            // Asked for each launch and never kept: it goes to the game and nowhere else.
            const std::optional<std::string> password = Dialogs::current().PasswordBox(
                "Password for " + c_Q3Query::StripQ3Chars(net.Server(s).name) + ":",
                c_Q3Query::kTitle);
            if (!password)
                return false;
            request.password = *password;
        }
    }
    return ::LaunchGame(request);
}

void c_Q3QueryButtons::BCriteria_Clicked() {
    if (Refreshing())
        BAction_Clicked();
    window_.hide();
    query_.UpdateCriteria();
    query_.CriteriaDialog().Run();
    query_.UpdateCriteria();
    window_.show();
}
