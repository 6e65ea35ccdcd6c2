#include "c_Q3Query.h"

#include "Dialogs.h"
#include "EventWait.h"
#include "MouseWheel.h"
#include "PlatformError.h"
#include "Q3Location.h"
#include "Q3Paths.h"
#include "SettingKeys.h"
#include "TerminationSignals.h"
#include "Text.h"
#include "TextNumber.h"
#include "c_PicLabel.h"
#include "c_Q3Net.h"
#include "c_Q3QueryButtons.h"
#include "c_Q3QueryLists.h"
#include "f_Criteria.h"
#include "f_Loading.h"
#include "f_Q3Find.h"
#include "f_Q3Network.h"
#include "f_Q3Query.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

namespace {
constexpr int kSubHeaderForeColor = 0x00E6E68C; // RGB(140, 230, 230)
constexpr int kSubHeaderBackColor = 0x00500050; // RGB(80, 0, 80)
constexpr int16_t kRetryCountLimit = 32000;
constexpr int kLabelPlain = 0;
constexpr int kLabelRaised = 1;

std::string rowOf(const c_Q3Net& net, int16_t s) {
    const auto prop = [&](int p) -> const std::string& { return net.ServerProp(s, p); };
    return prop(Q3::pName) + '\\' + prop(Q3::pPing) + '\\' + prop(Q3::pPlayerCount) + '/' +
           prop(Q3::pPublicSlots) + '\\' + prop(Q3::pMod) + '\\' + prop(Q3::pMap) + '\\';
}

int16_t settingNumber(const SettingKey& setting) {
    return CriteriaNumber(ReadSetting(setting));
}
} // namespace

c_Q3Query::c_Q3Query(const std::string& appPath)
    : appPath_(appPath) {
    window_ = std::make_unique<f_Q3Query>(*this, appPath_);
    Q3Net_ = std::make_unique<c_Q3Net>();
    Q3Net_->setListFile(appPath_ + "\\slist.txt");
    connect(Q3Net_.get(), &c_Q3Net::QueryingMaster, this, &c_Q3Query::Q3Net_QueryingMaster);
    connect(Q3Net_.get(), &c_Q3Net::NoResponseFromMaster, this,
            &c_Q3Query::Q3Net_NoResponseFromMaster);
    connect(Q3Net_.get(), &c_Q3Net::QueryingServer, this, &c_Q3Query::Q3Net_QueryingServer);
    connect(Q3Net_.get(), &c_Q3Net::QueryingDone, this, &c_Q3Query::Q3Net_QueryingDone);
    connect(Q3Net_.get(), &c_Q3Net::ServerQueried, this, &c_Q3Query::Q3Net_ServerQueried);
    Q3Lists_ = std::make_unique<c_Q3QueryLists>(*this, *window_);
    Q3Buttons_ = std::make_unique<c_Q3QueryButtons>(*this, *window_);
    Q3Status_ = std::make_unique<c_PicLabel>();
    Q3Status_->Create(window_->pStatus, "Welcome to FragWatch", kLabelPlain, true, true);
    criteriaDialog_ = std::make_unique<f_Criteria>(*window_);
    findDialog_ = std::make_unique<f_Q3Find>();
    networkDialog_ = std::make_unique<f_Q3Network>();
    // From here on a failing step is passed over.
    const auto step = [](const auto& work) {
        try {
            work();
        } catch (const std::exception&) {
        }
    };
    step([this] {
        window_->tCriteria = ReadSetting(Setting::kCriteria);
        UpdateCriteria();
    });
    step([this] { QuakePath = ReadSetting(Setting::kQuakePath); });
    step([this] { PunkBuster = ReadSetting(Setting::kPunkBuster) == "1"; });
    step([this] { CheckQuakePath(QuakePath, [this] { FindQ3(); }); });
    step([this] { networkDialog_->LoadSettings(); });
}

c_Q3Query::~c_Q3Query() {
    MouseWheel::UnhookWheel();
}

void c_Q3Query::Run() {
    endSignals_ = std::make_unique<TerminationSignals>();
    connect(endSignals_.get(), &TerminationSignals::Requested, this, [this](int signalNumber) {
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
    std::fflush(nullptr);
    // Ending skips every destructor: the objects are not released one by one.
    std::_Exit(EXIT_SUCCESS);
}

void c_Q3Query::RunLoop() {
    RestoreState();
    RunPendingEvents();
    window_->show();
    window_->DrawGameType();
    MouseWheel::HookWheel(window_.get(), window_.get());
    running_ = true;
    try {
        while (!AllDone) {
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

void c_Q3Query::EndRequested() {
    window_->hide();
    AllDone = true;
    // Before the state is restored there is nothing new to keep.
    if (!running_)
        return;
    try {
        SaveStateOnce();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "FragWatch: %s\n", e.what());
    }
}

void c_Q3Query::SaveStateOnce() {
    if (stateSaved_)
        return;
    stateSaved_ = true;
    SaveState();
}

void c_Q3Query::SaveState() {
    SaveRows();
    Q3Net_->SaveServerList();
}

void c_Q3Query::SaveRows() {
    c_PicList& servers = Q3Lists_->sList;
    servers.SaveList(appPath_ + "\\plist.txt");
    WriteSetting(Setting::kSelectedLine, std::to_string(servers.LineSelectedNum()));
    WriteSetting(Setting::kScrollerValue, std::to_string(servers.ScrollerValue()));
}

void c_Q3Query::RestoreState() {
    auto splash = std::make_unique<f_Loading>();
    splash->show();
    RunPendingEvents();
    c_PicList& servers = Q3Lists_->sList;
    servers.LoadList(appPath_ + "\\plist.txt");
    if (servers.LineCount() > 0)
        Q3Net_->LoadServerList();
    if (servers.LineCount() == 0 || Q3Net_->ServerCount() == 0) {
        servers.ClearLines();
        Q3Net_->ClearList();
    } else {
        servers.LineSelectedNum(KeepRowsOfThisTable(settingNumber(Setting::kSelectedLine)));
        servers.ScrollerValue(settingNumber(Setting::kScrollerValue));
        servers.Refresh();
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
        if (key.empty() || !(number >= 0) || number >= net.ServerCount())
            continue;
        std::string row = rowOf(net, int16_t(number));
        if (servers.Line(i) != row + '\\' + key)
            continue;
        if (i == selected)
            keptSelected = int16_t(kept.size());
        kept.emplace_back(std::move(row), key);
    }
    if (kept.size() == size_t(servers.LineCount()))
        return selected;
    servers.ClearLines();
    for (const auto& [row, key] : kept)
        servers.AddItem(row, key);
    return keptSelected;
}

void c_Q3Query::UpdateCriteria() {
    const std::string text = window_->tCriteria;
    WriteSetting(Setting::kCriteria, text);
    criteria_.Parse(text);
    Q3Lists_->sList.AddSubHeaderText(criteria_.SubHeaderText(), "Arial", 8, kSubHeaderForeColor,
                                     kSubHeaderBackColor);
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
}

std::string c_Q3Query::StripQ3Chars(const std::string& text) {
    return StripColourCodes(text);
}

void c_Q3Query::FindQ3() {
    ::FindQ3(*findDialog_, QuakePath, PunkBuster);
}

std::string c_Q3Query::Quotes(const std::string& text) {
    return ::Quotes(text);
}

std::string c_Q3Query::GetDriveLetter(const std::string& FromPath) {
    return ::GetDriveLetter(FromPath);
}

std::string c_Q3Query::GetFileNameOnly(const std::string& FromPath, const std::string& sExtension) {
    return ::GetFileNameOnly(FromPath, sExtension);
}

std::string c_Q3Query::GetPathOnly(const std::string& FromPath) {
    return ::GetPathOnly(FromPath);
}

std::string c_Q3Query::FQP(const std::string& sDriveLetter, const std::string& sToPath,
                           const std::string& sfName) {
    return ::FQP(sDriveLetter, sToPath, sfName);
}

void c_Q3Query::Q3Net_QueryingMaster() {
    Q3Status_->Caption("Querying Master Server.");
}

void c_Q3Query::Q3Net_NoResponseFromMaster() {
    ++masterRetryCount_;
    if (masterRetryCount_ > kRetryCountLimit)
        masterRetryCount_ = 0;
    Q3Status_->Caption("No Response from master server! Retry " +
                       std::to_string(masterRetryCount_));
}

void c_Q3Query::Q3Net_QueryingServer(int16_t ServNumber, int16_t OutOf) {
    Q3Status_->Style(kLabelRaised);
    Q3Status_->Caption("Querying " + std::to_string(ServNumber) + " of " + std::to_string(OutOf));
}

void c_Q3Query::Q3Net_QueryingDone(int16_t Total) {
    window_->SetRefreshInterval(0);
    c_PicButton& action = Q3Buttons_->BAction;
    action.SetColors(c_Q3QueryButtons::kGreen, true);
    action.Caption("Refresh");
    c_PicList& servers = Q3Lists_->sList;
    servers.Refresh();
    Q3Status_->Style(kLabelPlain);
    Q3Status_->Caption("Done, " + std::to_string(Total) + " Total Servers, " +
                       std::to_string(servers.LineCount()) + " Met criteria.");
    // The table has just been saved: its rows go with it, so the two always match.
    SaveRows();
    Q3Lists_->sListChanged = true;
    Q3Lists_->CheckUpdates();
}

void c_Q3Query::Q3Net_ServerQueried(int16_t ServNum) {
    const c_Q3Net& net = *Q3Net_;
    bool found = false;
    if (HasPlayer(net.ServerProp(ServNum, Q3::pPlayers), FindPName)) {
        found = true;
        const std::string text = "Player " + FindPName + " found on server " +
                                 net.ServerProp(ServNum, Q3::pName) + ".\r\nContinue searching?";
        if (Dialogs::current().MessageBox(text, kTitle, MsgIcon::None, MsgButtons::YesNo) ==
            MsgResult::No)
            FindPName.clear();
    }
    if (!found && !criteria_.Matches(net, ServNum))
        return;
    c_PicList& servers = Q3Lists_->sList;
    servers.AddItem(rowOf(net, ServNum), std::to_string(ServNum));
    if (found)
        servers.LineSelectedNum(
            static_cast<int16_t>(std::min<int32_t>(servers.LineCount(), 32767)));
}
