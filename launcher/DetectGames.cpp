#include "DetectGames.h"

#include "Catalogue.h"
#include "Dialogs.h"
#include "LauncherFolder.h"
#include "PlatformError.h"
#include "RunWhileVisible.h"
#include "SettingKeys.h"
#include "Text.h"
#include "TextCase.h"
#include "c_Reg.h"
#include "c_ini.h"
#include "f_Find.h"

#include <QListWidget>

namespace {
const char* const kTitle = "Play Deck";
const char* const kMessage = "An error was encountered while detecting games on your system.";

bool asksForProgram(const GameEntry& game) {
    return game.Command.size() >= 2 && game.Command[0] == '~' && game.Command[1] == '2';
}

void markInstalled() {
    const c_Reg reg;
    for (GameEntry& game : GameList)
        if (!TrimBlanks(reg.sGetValue(game.RegKey, game.RegValue, c_Reg::HKEY_LOCAL_MACHINE))
                 .empty())
            game.Selected = true;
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
                            LauncherFile(PlaydeckIni)))
            throw PlatformError(ErrNo::PathFileAccessError);
    }
}
} // namespace

void DetectGames() {
    try {
        markInstalled();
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
