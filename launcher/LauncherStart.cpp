#include "launcher/LauncherStart.h"

#include "core/SettingKeys.h"
#include "core/TextCase.h"
#include "core/platform/Dialogs.h"
#include "core/platform/DosPath.h"
#include "core/platform/FileOps.h"
#include "core/platform/InstanceLock.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Processes.h"
#include "core/platform/StateFolder.h"
#include "core/platform/TerminationSignals.h"
#include "launcher/Catalogue.h"
#include "launcher/DetectGames.h"
#include "launcher/LauncherFolder.h"
#include "launcher/c_PDeck.h"
#include "launcher/f_PDeck.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {
const char* const kTitle = "Play Deck";
constexpr long long kUpdateEvery = 6;
constexpr int kExitFailed = 1;
// Ten digits hold every 32-bit value, such as 2147483647, and keep std::stoll far from its own
// limit.
constexpr size_t kMaxDigits = 10;

bool startUpdaterInstead() {
    const long long n = NextLoopCount(ReadSetting(Setting::kLoopCount));
    if (n <= kUpdateEvery) {
        WriteSetting(Setting::kLoopCount, std::to_string(n));
        return false;
    }
    WriteSetting(Setting::kLoopCount, "1");
    try {
        Processes::current().StartProgram(LauncherFile("updater.exe"));
        return true;
    } catch (const PlatformError& error) {
        // Without an Updater the player still gets the launcher.
        Dialogs::current().MessageBox(
            "The Updater could not be started:" + LauncherFile("Updater.exe") + "\n" +
                error.description() + ";" + std::to_string(error.number()),
            kTitle, MsgIcon::Critical);
        return false;
    }
}

void settleSelection() {
    // DetectGames applies the stored selection itself, hence the return. It also handles its own
    // errors, so "YES" is written even after a failed detection.
    if (EqualsNoCase(ReadSetting(Setting::kDetect), "NO")) {
        DetectGames();
        WriteSetting(Setting::kDetect, "YES");
        return;
    }
    try {
        ApplySelections();
    } catch (const std::exception&) {
        // The panel still opens; "Detect/Add Games" can write a new selection.
        Dialogs::current().MessageBox("Error Reading .INI file:Playdeck.ini", kTitle,
                                      MsgIcon::Critical);
    }
}
} // namespace

long long NextLoopCount(const std::string& stored) {
    const std::string text(TrimBlanks(stored));
    long long count = 1;
    if (!text.empty()) {
        const size_t digits = text[0] == '-' || text[0] == '+' ? 1 : 0;
        const bool whole = text.size() > digits && text.size() - digits <= kMaxDigits &&
                           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits),
                                       text.end(), [](char c) { return c >= '0' && c <= '9'; });
        const long long value = whole ? std::stoll(text) : 0;
        if (whole && value >= std::numeric_limits<int32_t>::min() &&
            value <= std::numeric_limits<int32_t>::max())
            count = value;
    }
    return count + 1;
}

void FinishUpdaterSwap() {
    const std::string delivered = LauncherFile("update2.exe");
    if (!PathExists(delivered))
        return;
    try {
        // A download arrives as a plain file; the Updater must stay runnable.
        TakePermissionsOf(delivered, LauncherFile("Updater.exe"), true);
        ReplaceFile(delivered, LauncherFile("Updater.exe"));
    } catch (const PlatformError&) {
        // The old Updater still works; the delivered one waits for the next start.
    }
}

int Main() {
    InstanceLock instance;
    if (!instance.Acquire("Playdeck")) {
        Dialogs::current().MessageBox("Playdeck is already running", "Playdeck",
                                      MsgIcon::Information);
        return 0;
    }
    // Every file is written in one step and nothing waits to be saved: asked to end, the
    // launcher gives up its lock and ends, whatever window or question is open.
    TerminationSignals endSignals;
    QObject::connect(&endSignals, &TerminationSignals::Requested, &endSignals,
                     [&instance](int signalNumber) {
                         instance.Release();
                         EndBySignal(signalNumber);
                     });
    WriteSetting(Setting::kLauncherVersion, "2");
    // The package manager updates a packaged suite; its folder is not the Updater's.
    if (!IsPackagedInstall(LauncherFolder())) {
        FinishUpdaterSwap();
        if (startUpdaterInstead())
            return 0;
    }
    if (!LoadCatalogue())
        return kExitFailed;
    settleSelection();
    try {
        f_PDeck window;
        c_PDeck panel(window);
        panel.Run();
    } catch (const PlatformError& error) {
        Dialogs::current().MessageBox("The launcher window could not be built:\n" +
                                          error.description() + ";" +
                                          std::to_string(error.number()),
                                      kTitle, MsgIcon::Critical);
        return kExitFailed;
    }
    return 0;
}
