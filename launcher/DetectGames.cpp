#include "launcher/DetectGames.h"

#include "core/InstalledGames.h"
#include "core/SettingKeys.h"
#include "core/TextCase.h"
#include "core/c_Reg.h"
#include "core/platform/Dialogs.h"
#include "core/platform/DosPath.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Processes.h"
#include "core/platform/Text.h"
#include "launcher/Catalogue.h"
#include "launcher/LauncherFolder.h"
#include "launcher/RunWhileVisible.h"
#include "launcher/c_ini.h"
#include "launcher/f_Find.h"

#include <QFileInfo>
#include <QListWidget>

#include <algorithm>

namespace {
const char* const kTitle = "Play Deck";
const char* const kMessage = "An error was encountered while detecting games on your system.";

// The "~2" form is the one for which the panel asks for a program file and remembers it; the size
// test keeps both index reads in range.
bool asksForProgram(const GameEntry& game) {
    return game.Command.size() >= 2 && game.Command[0] == '~' && game.Command[1] == '2';
}

bool registered(const c_Reg& reg, const GameEntry& game) {
    return !TrimBlanks(reg.sGetValue(game.RegKey, game.RegValue, c_Reg::HKEY_LOCAL_MACHINE))
                .empty();
}

// The pointer leads into found, so it is valid only while that vector lives unchanged; null means
// no match.
const FoundGame* foundNamed(const std::vector<FoundGame>& found, const std::string& name) {
    const auto match = std::find_if(found.begin(), found.end(), [&name](const FoundGame& f) {
        return EqualsNoCase(f.game->name, name);
    });
    return match == found.end() ? nullptr : &*match;
}

// The program of a command line is there, or one of the suite's own programs beside the
// launcher.
bool commandPresent(const std::string& command) {
    // The rest after "~3" is a whole command line: "~3game.exe /x" looks for the program of
    // "game.exe /x".
    if (command.rfind("~3", 0) == 0)
        return !CommandLineProgram(command.substr(2)).isEmpty();
    if (!command.empty() && command[0] != '~')
        return QFileInfo(NativePath(LauncherFile(command))).isFile();
    return false;
}

void markInstalled() {
    const c_Reg reg;
    const std::vector<FoundGame> found = FindInstalledGames();
    for (GameEntry& game : GameList) {
        const FoundGame* install = foundNamed(found, game.Name);
        // A game that was found need not be asked for.
        if (install && asksForProgram(game) && ReadSetting(Setting::kPrompts, game.Name).empty())
            WriteSetting(Setting::kPrompts, game.Name, install->program);
        // One sign of three is enough, and without any the flag stays as it was.
        if (registered(reg, game) || install || commandPresent(game.Command))
            game.Selected = true;
    }
}

void fill(f_Find& find) {
    find.List1->clear();
    for (const GameEntry& game : GameList) {
        auto* item = new QListWidgetItem(toQString(game.Name), find.List1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(game.Selected ? Qt::Checked : Qt::Unchecked);
    }
    if (find.List1->count() > 0)
        find.List1->setCurrentRow(0);
}

void takeChoice(const f_Find& find) {
    c_ini ini;
    for (int i = 0; i < find.List1->count() && i < static_cast<int>(GameList.size()); ++i) {
        GameEntry& game = GameList[static_cast<size_t>(i)];
        game.Selected = find.List1->item(i)->checkState() == Qt::Checked;
        if (!game.Selected && asksForProgram(game))
            WriteSetting(Setting::kPrompts, game.Name, "");
    }
    for (int i = 0; i < find.List1->count() && i < static_cast<int>(GameList.size()); ++i) {
        const GameEntry& game = GameList[static_cast<size_t>(i)];
        // A choice that could not be kept is reported, not lost without a word.
        if (ini.SettingSave("Selected", game.Name, game.Selected ? "Yes" : "No",
                            LauncherStateFile(PlaydeckIni)))
            throw PlatformError(ErrNo::PathFileAccessError);
    }
}
} // namespace

void DetectGames() {
    try {
        markInstalled();
        // Must come before the list is filled: a game once ticked by hand stays ticked even when
        // no sign of it was found.
        ApplySelections();
        f_Find find;
        fill(find);
        find.show();
        find.activateWindow();
        RunWhileVisible(find);
        takeChoice(find);
    } catch (const std::exception&) {
        Dialogs::current().MessageBox(kMessage, kTitle, MsgIcon::Information);
    }
}
