/*
 * Settles which game program the browser uses. FindQ3 fills the location dialog and stores what
 * the user accepts, while CheckQuakePath tests a path and calls back for a new one when a test
 * fails. Both work on the caller's own QuakePath string, so a change made by one is seen by the
 * other when they share it.
 */
#include "browser/Q3Location.h"

#include "browser/f_Q3Find.h"
#include "browser/launch/Q3Paths.h"
#include "browser/query/MasterList.h"
#include "core/SettingKeys.h"
#include "core/TextCase.h"
#include "core/platform/Dialogs.h"
#include "core/platform/DosPath.h"
#include "core/platform/Text.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>

namespace {
const std::string kApp = "FragWatch";

void notice(const std::string& text) {
    Dialogs::current().MessageBox(text, kApp, MsgIcon::Information, MsgButtons::Ok);
}

// The master list of a game the table knows, unless the user wrote a list of their own.
void followGameMasters(const FoundGame& chosen) {
    // A program that is not in the table brings no masters, so the stored list stays.
    if (!chosen.game)
        return;
    const std::string stored = ConfiguredMasterList();
    const auto cameWithGame = [&stored](const KnownGame& game) {
        return stored == JoinMasterList(game.masters);
    };
    const std::vector<KnownGame>& games = KnownGames();
    // The stored list may be replaced only if it equals the list of some known game. Going from
    // game A to game B swaps A's untouched list for B's, but a list with one server added matches
    // none and is kept.
    if (std::none_of(games.begin(), games.end(), cameWithGame))
        return;
    StoreMasterList(JoinMasterList(chosen.game->masters));
}
} // namespace

std::string InstalledQuakePath(const c_Reg& reg) {
    const KnownGame& game = DefaultGame();
    const std::string path(
        TrimBlanks(reg.sGetValue(game.registryKey, game.registryValue, c_Reg::HKEY_LOCAL_MACHINE)));
    // Only the drive and folder come from the registry; the file name is set to Quake3.exe
    // whatever the registered path ends in.
    return FQP(GetDriveLetter(path), GetPathOnly(path), "Quake3.exe");
}

std::string ProtocolGuess(const c_Reg& reg) {
    return PointReleaseProtocol(reg);
}

void FindQ3(f_Q3Find& dialog, std::string& QuakePath, bool& PunkBuster,
            const GameSearchPlaces& places) {
    const c_Reg ownRegistry;
    const c_Reg& reg = places.registry ? *places.registry : ownRegistry;
    const std::vector<FoundGame> found = FindInstalledGames(places);
    // The registry fills the dialog when nothing was found or the first game found is registered;
    // a game found in another way is proposed by its own data.
    if (found.empty() || found.front().registered) {
        dialog.tQ3Path->setText(toQString(InstalledQuakePath(reg)));
        dialog.tProtocol->setText(toQString(ProtocolGuess(reg)));
    } else {
        dialog.Propose(found.front());
    }
    if (!dialog.Run())
        return;
    QuakePath = fromQString(dialog.tQ3Path->text());
    WriteSetting(Setting::kQuakePath, QuakePath);
    WriteSetting(Setting::kProtocol, fromQString(dialog.tProtocol->text()));
    PunkBuster = dialog.cPunkBuster->isChecked();
    WriteSetting(Setting::kPunkBuster, PunkBuster ? "1" : "0");
    // The game is identified from the path the user accepted, which may differ from the one the
    // dialog first showed.
    followGameMasters(IdentifyProgram(QuakePath));
}

// findQ3 has to write its result into this same QuakePath, because the checks that follow read it
// again; a path still empty goes on to them.
void CheckQuakePath(std::string& QuakePath, const std::function<void()>& findQ3) {
    if (QuakePath.empty())
        findQ3();
    if (GetDriveLetter(QuakePath).empty()) {
        // The bad path is cleared before the dialog runs, so closing the dialog does not leave it
        // in use.
        QuakePath.clear();
        notice("Invalid drive letter in Quake Path, Please specify correct path.");
        findQ3();
    }
    if (GetPathOnly(QuakePath).empty() || !IsOrdinaryFile(QuakePath)) {
        QuakePath.clear();
        notice("Error in path to Quake, Please specify correct path.");
        findQ3();
    }
    // A name without ".exe" is accepted if the file is a native program. The path is not cleared
    // here, unlike in the two checks above.
    if (GetFileNameOnly(QuakePath, ".exe").empty() && !IsNativeProgram(QuakePath)) {
        notice("Executable name not found in QuakePath\r\n"
               "Please correct on next screen, Thank you.\r\n"
               "\r\n"
               "Note:This may have been caused by an earlier version of FragWatch");
        findQ3();
    }
}
