/*
 * Wires the browser together: it creates the window, the query object, the slot wait, the lists
 * and the buttons, and turns their signals into status captions, list rows and launches. A line in
 * the server list carries as its key the server's index in the query object's table, so rows and
 * table have to be saved, restored and checked as a pair. The criteria start as text in the
 * window's tCriteria, and UpdateCriteria spreads them from there to the settings, the parsed form
 * and the dialog. RunLoop restores the state, pumps events until allDone_ is set and then saves
 * once; Run adds the handling of outside requests and ends the process.
 */
#include "browser/c_Q3Query.h"

#include "browser/Q3Location.h"
#include "browser/ServerMenu.h"
#include "browser/c_Q3QueryButtons.h"
#include "browser/c_Q3QueryLists.h"
#include "browser/controls/c_PicLabel.h"
#include "browser/f_Criteria.h"
#include "browser/f_Friends.h"
#include "browser/f_Loading.h"
#include "browser/f_Q3Find.h"
#include "browser/f_Q3Network.h"
#include "browser/f_Q3Query.h"
#include "browser/launch/Q3Launch.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/c_Q3Net.h"
#include "browser/servers/SlotWait.h"
#include "core/SettingKeys.h"
#include "core/TextNumber.h"
#include "core/platform/DesktopNotifications.h"
#include "core/platform/Dialogs.h"
#include "core/platform/EventWait.h"
#include "core/platform/PlatformError.h"
#include "core/platform/StateFolder.h"
#include "core/platform/TerminationSignals.h"
#include "core/platform/Text.h"
#include "gui/MouseWheel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

namespace {
// Keeps the retry counter, an int16_t, well under 32767, so that counting up cannot overflow it.
constexpr int16_t kRetryCountLimit = 32000;
constexpr int kLabelPlain = 0;
constexpr int kLabelRaised = 1;
constexpr size_t kShownRefusals = 8; // lines of the message about damaged saved entries
constexpr int kProgressMs = 100;     // the fastest the count of servers queried changes on screen

int16_t settingNumber(const SettingKey& setting) {
    return CriteriaNumber(ReadSetting(setting));
}
} // namespace

// Order matters here. The query object must exist before the wait that uses it, and CreateParts
// must run before the settings are read, because UpdateCriteria writes into the lists and the
// criteria dialog. The slots connected first also use the status label, which CreateParts makes,
// so no query may start before then.
c_Q3Query::c_Q3Query(const std::string& appPath, Clock& clock)
    : appPath_(appPath)
    , statePath_(StateFolder(appPath))
    , clock_(clock) {
    window_ = std::make_unique<f_Q3Query>(criteria_, recent_, appPath_);
    Q3Net_ = std::make_unique<c_Q3Net>(nullptr, clock_);
    Q3Net_->setListFile(statePath_ + "\\slist.txt");
    connect(Q3Net_.get(), &c_Q3Net::QueryingMaster, this, &c_Q3Query::Q3Net_QueryingMaster);
    connect(Q3Net_.get(), &c_Q3Net::NoResponseFromMaster, this,
            &c_Q3Query::Q3Net_NoResponseFromMaster);
    connect(Q3Net_.get(), &c_Q3Net::QueryingServer, this, &c_Q3Query::Q3Net_QueryingServer);
    connect(Q3Net_.get(), &c_Q3Net::QueryingDone, this, &c_Q3Query::Q3Net_QueryingDone);
    connect(Q3Net_.get(), &c_Q3Net::ServerQueried, this, &c_Q3Query::Q3Net_ServerQueried);
    connect(Q3Net_.get(), &c_Q3Net::ServerAnswered, this, &c_Q3Query::Q3Net_ServerAnswered);
    connect(Q3Net_.get(), &c_Q3Net::ServerSilent, this, &c_Q3Query::Q3Net_ServerSilent);
    wait_ = std::make_unique<SlotWait>(*Q3Net_, clock_);
    connect(wait_.get(), &SlotWait::Waiting, this, &c_Q3Query::Wait_Waiting);
    connect(wait_.get(), &SlotWait::SlotFree, this, &c_Q3Query::Wait_SlotFree);
    connect(wait_.get(), &SlotWait::Silent, this, &c_Q3Query::Wait_Silent);
    connect(Q3Net_.get(), &c_Q3Net::MasterEntryRejected, this,
            &c_Q3Query::Q3Net_MasterEntryRejected);
    if (qEnvironmentVariableIsSet("FRAGWATCH_DEMO"))
        demoNote_ = " (demo network)";
    // Single shot: ShowQueryProgress starts it again after each caption it shows, so it falls idle
    // by itself once the count stops changing.
    progressTimer_.setSingleShot(true);
    progressTimer_.setInterval(kProgressMs);
    connect(&progressTimer_, &QTimer::timeout, this, [this] {
        // A caption shown since (the master, a finished refresh) stands.
        if (progressCaption_ != progressShown_ && Q3Status_->Caption() == progressShown_)
            ShowQueryProgress();
    });
    CreateParts();
    // From here on a failing step is passed over.
    const auto step = [](const auto& work) {
        // Each step has its own try, so one setting that cannot be read does not keep the later
        // ones from loading.
        try {
            work();
        } catch (const std::exception&) {
        }
    };
    step([this] {
        window_->tCriteria = ReadSetting(Setting::kCriteria);
        UpdateCriteria();
    });
    // Read before the next steps, since both the password clean-up and the path check work on
    // quakePath_.
    step([this] { quakePath_ = ReadSetting(Setting::kQuakePath); });
    // The game read the last launch's password file as it started; the browser is back.
    step([this] { ForgetGamePassword(quakePath_); });
    step([this] { punkBuster_ = ReadSetting(Setting::kPunkBuster) == "1"; });
    // The callback opens the find dialog, which CreateParts has already made.
    step([this] { CheckQuakePath(quakePath_, [this] { FindQ3(); }); });
    step([this] { networkDialog_->LoadSettings(); });
    step([this] { LoadSavedLists(); });
    // Only the choice is set here; the rows come later in RestoreState, which asks the lists for
    // this choice to tell whether the saved rows were complete.
    step([this] {
        const bool only = ReadSetting(Setting::kFavouritesOnly) == "1";
        Q3Lists_->FavouritesOnly(only);
        window_->mnuCMDFavouritesOnly->setChecked(only);
    });
}

// The lists, the buttons and the status line in the window's boxes, and the dialogs; each
// part gets what it works on.
void c_Q3Query::CreateParts() {
    f_Q3Query& window = *window_;
    // Only constructed here, because the lists and the buttons take a reference to it; it gets its
    // box and first caption in Create further down.
    Q3Status_ = std::make_unique<c_PicLabel>();
    Q3Lists_ = std::make_unique<c_Q3QueryLists>(
        *Q3Net_, *Q3Status_, favourites_, friends_,
        c_Q3QueryLists::Boxes{window.pServs, window.pPlayers, window.pOther});
    window.ServerList(&Q3Lists_->sList);
    connect(&window, &f_Q3Query::RefreshTimer, Q3Lists_.get(),
            &c_Q3QueryLists::fQuery_RefreshTimer);
    connect(Q3Lists_.get(), &c_Q3QueryLists::SubHeaderEdited, this, &c_Q3Query::SubHeaderEdited);
    Q3Buttons_ = std::make_unique<c_Q3QueryButtons>(
        *this, *Q3Net_, *Q3Lists_, *Q3Status_, window,
        c_Q3QueryButtons::Boxes{window.pCriteria, window.pAction, window.pFindPlayer,
                                window.pLaunch});
    Q3Status_->Create(window.pStatus, "Welcome to FragWatch" + demoNote_, kLabelPlain, true, true);
    criteriaDialog_ = std::make_unique<f_Criteria>();
    // The dialog only replaces the window's text. The new criteria take effect when EditCriteria
    // calls UpdateCriteria after the dialog closes.
    connect(criteriaDialog_.get(), &f_Criteria::CriteriaWritten, this,
            [this](const std::string& text) { window_->tCriteria = text; });
    findDialog_ = std::make_unique<f_Q3Find>();
    networkDialog_ = std::make_unique<f_Q3Network>();
    friendsDialog_ = std::make_unique<f_Friends>(friends_);
    menu_ =
        std::make_unique<ServerMenu>(*this, *Q3Net_, *Q3Lists_, favourites_, *Q3Status_, window);
    connect(&window, &f_Q3Query::MenuKey, menu_.get(), &ServerMenu::fQuery_MenuKey);
    ConnectWindow();
}

// The window's menu choices and its logo.
void c_Q3Query::ConnectWindow() {
    f_Q3Query* window = window_.get();
    connect(window, &f_Q3Query::GetServerListChosen, this, &c_Q3Query::GetNewServerList);
    connect(window, &f_Q3Query::CriteriaChosen, this, [this] { Q3Buttons_->BCriteria.Click(); });
    connect(window, &f_Q3Query::FavouritesOnlyChosen, this, &c_Q3Query::SetFavouritesOnly);
    connect(window, &f_Q3Query::RecentChosen, this, &c_Q3Query::OpenRecent);
    connect(window, &f_Q3Query::NetworkChosen, this, [this] { networkDialog_->Run(); });
    connect(window, &f_Q3Query::FindQ3Chosen, this, &c_Q3Query::FindQ3);
    connect(window, &f_Q3Query::FriendsChosen, this, [this] { friendsDialog_->Run(); });
    // The wait is ended first, so that it cannot find a free slot and launch the game while the
    // program is closing.
    connect(window, &f_Q3Query::ExitChosen, this, [this] {
        StopWait();
        allDone_ = true;
    });
    connect(window, &f_Q3Query::PlaydeckStarted, this, [this] { allDone_ = true; });
}

// The action button both starts and stops, so a running refresh or wait is stopped with one click
// and the new refresh started with a second. BAction_Clicked clears the force flag once it has
// used it, which is why the earlier value is put back afterwards.
void c_Q3Query::GetNewServerList() {
    c_Q3QueryButtons& buttons = *Q3Buttons_;
    if (buttons.Refreshing())
        buttons.BAction.Click();
    const bool remembered = forceFullRefresh_;
    forceFullRefresh_ = true;
    buttons.BAction.Click();
    forceFullRefresh_ = remembered;
}

// The sub-header text is combined with the game type and country in force, which are passed in
// separately, and the result goes through the window's text like criteria from the dialog.
void c_Q3Query::SubHeaderEdited(const std::string& subHeader) {
    window_->tCriteria =
        Q3Criteria::FromSubHeader(criteria_.cGametype, subHeader, criteria_.cCountry);
    UpdateCriteria();
    Q3Buttons_->BAction.Click();
}

// The three lists refuse what is damaged entry by entry; all that was refused is told in
// one message, and the lists are stored again without it.
void c_Q3Query::LoadSavedLists() {
    // Shared by the three loads. Comparing its size before and after a load shows whether that
    // list lost an entry, so an undamaged list is not written again.
    std::vector<std::string> refused;
    const auto load = [&refused](auto& list) {
        const size_t before = refused.size();
        list.Load(refused);
        if (refused.size() != before)
            list.Save();
    };
    load(favourites_);
    load(recent_);
    load(friends_);
    if (refused.empty())
        return;
    std::string text = "Saved entries that were damaged have been left out:";
    // With 10 refused entries this lists the first 8 and the line below adds "... and 2 more.";
    // with exactly 8 there is no such line.
    for (size_t i = 0; i < refused.size() && i < kShownRefusals; ++i)
        text += "\r\n" + refused[i];
    if (refused.size() > kShownRefusals)
        text += "\r\n... and " + std::to_string(refused.size() - kShownRefusals) + " more.";
    Dialogs::current().MessageBox(text, kTitle, MsgIcon::Exclamation);
}

c_Q3Query::~c_Q3Query() {
    // Run leaves through std::_Exit and never gets here; this serves an owner that destroys the
    // object itself, for instance after RunLoop.
    MouseWheel::UnhookWheel();
}

void c_Q3Query::Run() {
    endSignals_ = std::make_unique<TerminationSignals>();
    connect(endSignals_.get(), &TerminationSignals::Requested, this, [this](int signalNumber) {
        // The state is saved before EndBySignal, since nothing can be relied on to run after it.
        EndRequested();
        MouseWheel::UnhookWheel();
        EndBySignal(signalNumber);
    });
    // The session manager may end the process as soon as it has been told the data is
    // safe; Qt tells it when this returns.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &c_Q3Query::EndRequested);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &c_Q3Query::EndRequested);
    RunLoop();
    // std::_Exit does not flush the C streams, so buffered output would be lost without this.
    std::fflush(nullptr);
    // Ending skips every destructor: the objects are not released one by one.
    std::_Exit(EXIT_SUCCESS);
}

// The state is restored before the window shows and before running_ is set. Until then
// EndRequested saves nothing, because a save at that point would overwrite the stored rows and
// table with empty or half-loaded ones.
void c_Q3Query::RunLoop() {
    RestoreState();
    RunPendingEvents();
    window_->show();
    window_->DrawGameType();
    MouseWheel::HookWheel(window_.get(), window_.get());
    running_ = true;
    if (const std::optional<std::string> message = QuickEndMessage(statePath_))
        Dialogs::current().MessageBox(*message, kTitle, MsgIcon::Critical, MsgButtons::Ok);
    // An exception from the loop or from the save is reported on stderr and ends the run; the
    // wheel hook is still removed below.
    try {
        while (!allDone_) {
            // Sleeps until something happens; the detail lists follow every batch.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            Q3Lists_->CheckUpdates();
        }
        SaveStateOnce();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "FragWatch: %s\n", e.what());
    }
    MouseWheel::UnhookWheel();
    RunPendingEvents();
}

// One ending can bring several calls, from a signal, the session manager and aboutToQuit.
// SaveStateOnce lets only the first of them write.
void c_Q3Query::EndRequested() {
    window_->hide();
    allDone_ = true;
    // Before the state is restored there is nothing new to keep.
    if (!running_)
        return;
    // Called from Qt signals, and Qt does not support exceptions thrown out of a slot, so a failed
    // save is only reported.
    try {
        SaveStateOnce();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "FragWatch: %s\n", e.what());
    }
}

void c_Q3Query::SaveStateOnce() {
    if (stateSaved_)
        return;
    // Set before saving, so that a second request arriving during the save, or after one that
    // failed, does not start another.
    stateSaved_ = true;
    SaveState();
}

// Both halves are written because the row keys are indexes into the table; rows kept beside an
// older table could point at other servers.
void c_Q3Query::SaveState() {
    SaveRows();
    Q3Net_->SaveServerList();
}

// Also called at the end of each refresh. The selection and scroll position are stored as decimal
// text, which RestoreState reads back through settingNumber.
void c_Q3Query::SaveRows() {
    c_PicList& servers = Q3Lists_->sList;
    servers.SaveList(statePath_ + "\\plist.txt");
    WriteSetting(Setting::kSelectedLine, std::to_string(servers.LineSelectedNum()));
    WriteSetting(Setting::kScrollerValue, std::to_string(servers.ScrollerValue()));
}

void c_Q3Query::RestoreState() {
    auto splash = std::make_unique<f_Loading>();
    splash->show();
    // Lets the splash paint before loading the files blocks the event loop.
    RunPendingEvents();
    c_PicList& servers = Q3Lists_->sList;
    servers.LoadList(statePath_ + "\\plist.txt");
    // The rows were saved as they showed: with only favourites, the others are unknown.
    Q3Lists_->RowsComplete(!Q3Lists_->FavouritesOnly());
    if (servers.LineCount() > 0)
        Q3Net_->LoadServerList();
    // It is both or neither: rows without a table have keys that lead nowhere, and a table without
    // rows shows nothing. If either is empty, both are cleared and the browser starts with an
    // empty list.
    if (servers.LineCount() == 0 || Q3Net_->ServerCount() == 0) {
        servers.ClearLines();
        Q3Net_->ClearList();
    } else {
        // The selection and scroll position are set after the rows have been checked, since the
        // check may rebuild the list and shift its line numbers.
        servers.LineSelectedNum(KeepRowsOfThisTable(settingNumber(Setting::kSelectedLine)));
        servers.ScrollerValue(settingNumber(Setting::kScrollerValue));
        servers.Refresh();
        // Tells CheckUpdates that there is something to do, so the detail lists follow the
        // restored selection.
        Q3Lists_->sListChanged = true;
        Q3Lists_->CheckUpdates();
    }
}

int16_t c_Q3Query::KeepRowsOfThisTable(int16_t selected) {
    c_PicList& servers = Q3Lists_->sList;
    const c_Q3Net& net = *Q3Net_;
    std::vector<std::pair<std::string, std::string>> kept; // row text, key
    int16_t keptSelected = 0;
    for (int32_t i = 0; i < servers.LineCount(); ++i) {
        const std::string key = servers.LineKey(int16_t(i));
        const double number = RoundHalfEven(Val(key));
        // Written as !(number >= 0) so that a NaN is refused too. The range is checked before the
        // cast to int16_t below: key 12 with a table of 10 servers is dropped here and never used
        // as an index.
        if (key.empty() || !(number >= 0) || number >= net.ServerCount())
            continue;
        std::string row = c_Q3QueryLists::ServerRow(net, int16_t(number));
        // A full line is the row's text, a backslash and the key, so the rebuilt row is put
        // together the same way before comparing.
        if (servers.Line(i) != row + '\\' + key)
            continue;
        if (i == selected)
            keptSelected = int16_t(kept.size());
        kept.emplace_back(std::move(row), key);
    }
    // Nothing was dropped, so the list is left as loaded and the selection still fits.
    if (kept.size() == size_t(servers.LineCount()))
        return selected;
    servers.ClearLines();
    for (const auto& [row, key] : kept)
        servers.AddItem(row, key);
    return keptSelected;
}

// The window's text is the source: it is stored, parsed, and the parsed values are shown in the
// sub-header and the dialog. Any change to the criteria must therefore be written to tCriteria
// first, or the next call here overwrites it.
void c_Q3Query::UpdateCriteria() {
    const std::string text = window_->tCriteria;
    WriteSetting(Setting::kCriteria, text);
    criteria_.Parse(text);
    Q3Lists_->ShowCriteria(criteria_.SubHeaderText());
    f_Criteria& dialog = *criteriaDialog_;
    const auto put = [](QLineEdit* box, const std::string& value) {
        box->setText(toQString(value));
    };
    put(dialog.tGameType, criteria_.cGametype);
    put(dialog.tServerName, criteria_.cName);
    put(dialog.tMapName, criteria_.cMap);
    put(dialog.tModName, criteria_.cMod);
    put(dialog.tPing, std::to_string(criteria_.cPing));
    put(dialog.tIn, std::to_string(criteria_.cIn));
    put(dialog.tCountry, criteria_.CountryText());
}

std::string c_Q3Query::StripQ3Chars(const std::string& text) {
    return Q3::StripColourCodes(text);
}

// The leading :: is needed because this method hides the free function of the same name.
void c_Q3Query::FindQ3() {
    ::FindQ3(*findDialog_, quakePath_, punkBuster_);
}

void c_Q3Query::Q3Net_QueryingMaster() {
    Q3Status_->Caption("Querying Master Server.");
}

void c_Q3Query::Q3Net_NoResponseFromMaster() {
    ++masterRetryCount_;
    // After retry 32000 the next count, 32001, goes back to 0, and the caption then reads "Retry
    // 0".
    if (masterRetryCount_ > kRetryCountLimit)
        masterRetryCount_ = 0;
    Q3Status_->Caption("No Response from master server! Retry " +
                       std::to_string(masterRetryCount_));
}

// Shows a count at once when the timer is idle and otherwise only remembers it. If count 1 shows
// at 0 ms and counts 2 to 40 arrive before 100 ms, the label goes from 1 straight to 40 when the
// timer fires.
void c_Q3Query::Q3Net_QueryingServer(int16_t ServNumber, int16_t OutOf) {
    progressCaption_ = "Querying " + std::to_string(ServNumber) + " of " + std::to_string(OutOf);
    if (!progressTimer_.isActive())
        ShowQueryProgress();
}

void c_Q3Query::ShowQueryProgress() {
    Q3Status_->Style(kLabelRaised);
    Q3Status_->Caption(progressCaption_);
    // Must equal the label's text exactly: the timer compares the two to see whether another
    // caption has replaced the count.
    progressShown_ = progressCaption_;
    progressTimer_.start();
}

// Puts the window back to its idle state before reporting: the refresh tick stops and the button
// reads "Refresh" again. The total counts the servers, while the second number is the lines now in
// the list.
void c_Q3Query::Q3Net_QueryingDone(int16_t Total) {
    window_->SetRefreshInterval(0);
    Q3Buttons_->ShowRefreshing(false);
    c_PicList& servers = Q3Lists_->sList;
    servers.Refresh();
    Q3Status_->Style(kLabelPlain);
    Q3Status_->Caption("Done, " + std::to_string(Total) + " Total Servers, " +
                       std::to_string(servers.LineCount()) + " Met criteria." + demoNote_);
    // The table has just been saved: its rows go with it, so the two always match.
    SaveRows();
    Q3Lists_->sListChanged = true;
    Q3Lists_->CheckUpdates();
    RenameFavourites();
    NotifyFriends();
}

void c_Q3Query::Q3Net_MasterEntryRejected(const std::string& Entry) {
    Dialogs::current().MessageBox("The master server \"" + Entry +
                                      "\" is not host:port (a port from 1 to 65535); it is "
                                      "skipped. See Settings > Network.",
                                  kTitle, MsgIcon::Information);
}

// Runs for each server that answers during a refresh. A server with the player searched for is
// listed even if it fails the criteria; the others must match them.
void c_Q3Query::Q3Net_ServerQueried(int16_t ServNum) {
    const c_Q3Net& net = *Q3Net_;
    bool found = false;
    if (HasPlayer(net.Server(ServNum).PlayerText(), findPName_)) {
        found = true;
        const std::string text = "Player " + findPName_ + " found on server " +
                                 net.Server(ServNum).name + ".\r\nContinue searching?";
        // "No" only clears the name: the refresh goes on, and this server still gets its row
        // because found stays true.
        if (Dialogs::current().MessageBox(text, kTitle, MsgIcon::None, MsgButtons::YesNo) ==
            MsgResult::No)
            findPName_.clear();
    }
    if (!found && !criteria_.Matches(net, ServNum)) {
        // Servers the criteria leave out are recorded as well, since answered_ stands for answers
        // and not for rows.
        answered_.push_back(ServNum);
        return;
    }
    answered_.push_back(ServNum);
    c_PicList& servers = Q3Lists_->sList;
    Q3Lists_->AddServerRow(ServNum, found);
    // The line number is an int16_t, so the count is capped: 40000 becomes 32767 where a plain
    // cast would give -25536.
    if (found)
        servers.LineSelectedNum(
            static_cast<int16_t>(std::min<int32_t>(servers.LineCount(), 32767)));
}

// ShowFavouritesOnly comes first in the condition because it must run in either case. The
// Refreshing test matters because a click during a refresh or a wait would stop it instead of
// starting one.
void c_Q3Query::SetFavouritesOnly(bool only) {
    window_->mnuCMDFavouritesOnly->setChecked(only);
    WriteSetting(Setting::kFavouritesOnly, only ? "1" : "0");
    // The other servers' rows were not kept: a refresh brings them back.
    if (!Q3Lists_->ShowFavouritesOnly(only) && !Q3Buttons_->Refreshing())
        Q3Buttons_->BAction.Click();
}

// Called by the action button just before it queries the list, so the favourites are handed over
// in time to be part of that query.
void c_Q3Query::RefreshStarting() {
    if (Waiting())
        StopWait();
    answered_.clear();
    Q3Net_->setExtraServers(favourites_.Records());
}

// Remembers the server by its address record and not by its index, so the answer or the silence is
// matched by address. A query that could not be sent is not remembered.
void c_Q3Query::RefreshServer(int16_t s) {
    if (!Q3Net_->QueryOne(s)) {
        Q3Status_->Caption(ServerName(s) + " could not be queried.");
        return;
    }
    refreshing_.insert(Q3Net_->Server(s).address.Record());
    Q3Status_->Caption("Querying " + ServerName(s) + ".");
}

// A server already in the table with a row is only selected. One without a row is queried, after
// being added to the table if it is unknown. The row appears in Q3Net_ServerAnswered, which finds
// the record in listing_.
void c_Q3Query::OpenRecent(const std::string& record) {
    int16_t s = Q3Net_->FindServer(record);
    if (s >= 0 && Q3Lists_->SelectServerRow(s))
        return;
    if (s < 0 && Q3Net_->AddServer(record))
        s = Q3Net_->FindServer(record);
    if (s < 0 || !Q3Net_->QueryOne(s)) {
        Q3Status_->Caption(Q3::AddressText(record) + " could not be queried.");
        return;
    }
    listing_.insert(record);
    Q3Status_->Caption("Querying " + Q3::AddressText(record) + ".");
}

void c_Q3Query::RecordLaunch(int16_t s) {
    recent_.Record(Q3Net_->Server(s).address.Record(), Q3Net_->Server(s).name,
                   fromQString(QDateTime::currentDateTime().toString(
                       QString::fromLatin1(RecentServers::kTimeFormat))));
}

void c_Q3Query::Q3Net_ServerAnswered(int16_t ServNum) {
    const std::string record = Q3Net_->Server(ServNum).address.Record();
    const bool listed = Q3Lists_->UpdateServerRow(ServNum);
    if (listing_.erase(record)) {
        // The server may have gained a row since it was asked for; adding it again would list it
        // twice.
        if (!listed)
            Q3Lists_->sList.AddItem(c_Q3QueryLists::ServerRow(*Q3Net_, ServNum),
                                    std::to_string(ServNum));
        Q3Lists_->SelectServerRow(ServNum);
    }
    // The erase stands first because || skips its right side: with listed in front, the record of
    // a listed server would stay in refreshing_.
    if (refreshing_.erase(record) || listed)
        Q3Status_->Caption(ServerName(ServNum) + " answered: " +
                           c_Q3QueryLists::PlayersCell(Q3Net_->Server(ServNum)) + " players.");
}

void c_Q3Query::Q3Net_ServerSilent(int16_t ServNum) {
    const std::string record = Q3Net_->Server(ServNum).address.Record();
    // Added with + and not joined with ||, so that the record is removed from both sets. A silent
    // server found in neither leaves the caption alone.
    const bool asked = refreshing_.erase(record) + listing_.erase(record) > 0;
    if (asked)
        Q3Status_->Caption(ServerName(ServNum) + " did not answer.");
}

bool c_Q3Query::Waiting() const {
    return wait_->Active();
}

int16_t c_Q3Query::WaitServer() const {
    return wait_->Server();
}

// While a wait runs the action button reads "Stop", which ends it.
void c_Q3Query::ShowWaiting(bool waiting) {
    // Refreshing() is therefore true during a wait as well; code that must tell the two apart also
    // asks Waiting().
    Q3Buttons_->ShowRefreshing(waiting);
}

// Whatever is running is stopped before the caption and button are set, because stopping writes
// its own caption and turns the button back to "Refresh".
void c_Q3Query::StartWait(int16_t s) {
    if (Q3Buttons_->Refreshing())
        Q3Buttons_->BAction.Click(); // stops the refresh, or a wait on another server
    Q3Status_->Style(kLabelPlain);
    Q3Status_->Caption("Waiting for a slot on " + ServerName(s) + " (" +
                       c_Q3QueryLists::PlayersCell(Q3Net_->Server(s)) + ")");
    ShowWaiting(true);
    wait_->Start(s);
}

void c_Q3Query::StopWait() {
    if (!Waiting())
        return;
    // Taken before Stop, because no server is waited on afterwards and the caption still needs its
    // name.
    const int16_t s = wait_->Server();
    wait_->Stop();
    ShowWaiting(false);
    Q3Status_->Caption("Stopped waiting for a slot on " + ServerName(s) + ".");
}

void c_Q3Query::Wait_Waiting(int16_t server, int players, int slots) {
    Q3Status_->Caption("Waiting for a slot on " + ServerName(server) + " (" +
                       std::to_string(players) + "/" + std::to_string(slots) + ")");
}

void c_Q3Query::Wait_SlotFree(int16_t server) {
    ShowWaiting(false);
    // A slot found while the program is ending must not start the game.
    if (allDone_)
        return;
    Q3Status_->Caption("A slot is free on " + ServerName(server) + ".");
    DesktopNotifications::current().Notify("A slot is free on " + ServerName(server),
                                           "FragWatch is starting the game.");
    Q3Buttons_->LaunchOn(server);
}

void c_Q3Query::Wait_Silent(int16_t server) {
    ShowWaiting(false);
    // The index can be negative here, and then there is no server to take a name from.
    const std::string name = server >= 0 ? ServerName(server) : "the server";
    Q3Status_->Caption("Stopped waiting for a slot on " + name + ".");
    Dialogs::current().MessageBox(name + " has not answered for " +
                                      std::to_string(SlotWait::kSilenceMs / 1000) +
                                      " seconds; FragWatch stopped waiting for a slot on it.",
                                  kTitle, MsgIcon::Information);
}

void c_Q3Query::SetRefreshInterval(int ms) {
    window_->SetRefreshInterval(ms);
}

// The first call fills the dialog from the criteria in force; the second takes over what the
// dialog wrote. If it wrote nothing, the same text is simply applied again.
void c_Q3Query::EditCriteria() {
    UpdateCriteria();
    criteriaDialog_->Run();
    UpdateCriteria();
}

// Fills in only what belongs to the installation. The server and password are added by
// c_Q3QueryButtons::LaunchGame.
LaunchRequest c_Q3Query::GameLaunch() const {
    LaunchRequest request;
    request.QuakePath = quakePath_;
    request.PunkBuster = punkBuster_;
    request.AppPath = appPath_;
    request.StatePath = statePath_;
    request.ProgramName = OwnProgramName();
    return request;
}

// A negative index means the game was started without a server, so there is nothing to record as
// recent. Either way the browser ends after the current pass of the loop.
void c_Q3Query::GameStarted(int16_t s) {
    if (s >= 0)
        RecordLaunch(s);
    allDone_ = true;
}
