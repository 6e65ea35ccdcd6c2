#include "launcher/c_PDeck.h"

#include "core/SettingKeys.h"
#include "core/TextCase.h"
#include "core/cDialog.h"
#include "core/platform/Dialogs.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Processes.h"
#include "gui/ApiDraw.h"
#include "gui/platform/PictureBox.h"
#include "launcher/Catalogue.h"
#include "launcher/DetectGames.h"
#include "launcher/LauncherFolder.h"
#include "launcher/RunWhileVisible.h"
#include "launcher/f_PDeck.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <vector>

using namespace ApiDraw;

namespace {
const char* const kTitle = "Play Deck";
const char* const kRoundSkin = "images\\ButRound.bmp";
const char* const kTitleSkin = "images\\ButWin.bmp";
const char* const kOther = "Other";
const char* const kDetect = "Detect/Add Games";
const char* const kNext = "Next Category";
const char* const kExit = "Exit";
const char* const kBlank = " ";
constexpr int kWhite = 16777215;
constexpr int kDescriptionX = 10;
constexpr int kDescriptionY = 10;
constexpr int kShadow = 3;
// The digit after "~" in a game's Command: 1 opens a link, 2 starts a program the player picked
// once, 3 runs a command line.
constexpr int16_t kLinkKind = 1;
constexpr int16_t kPromptKind = 2;
constexpr int16_t kCommandLineKind = 3;

// Gives "description;number"; an exception that carries no number is shown with that of
// InvalidCall.
std::string errorText(const std::exception& error) {
    if (const auto* platform = dynamic_cast<const PlatformError*>(&error))
        return platform->description() + ";" + std::to_string(platform->number());
    return std::string(error.what()) + ";" + std::to_string(ErrNo::InvalidCall);
}

bool sameName(const std::string& a, const std::string& b) {
    return EqualsNoCase(a, b);
}
} // namespace

c_PDeck::c_PDeck(f_PDeck& window)
    : QObject(&window)
    , window_(window) {
    window_.setWindowState(Qt::WindowNoState);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window_.resize(screen->geometry().width() / 2, screen->geometry().height() / 2);
    for (int n = f_PDeck::ButtonCount; n >= 1; --n) {
        c_SurfButton& button = but_[static_cast<size_t>(n - 1)];
        button.bTextPlacement = TextPlacement::RightOfButton;
        button.bTextColor = ExitColor;
    }
    // Button 1 must be created before the loop below, which clones the others from it.
    but_[0].Create(window_.pBut(1), kRoundSkin, "1");
    but_[0].CenterX();
    bTitle.bTextColor = kWhite;
    bTitle.Create(window_.pTitle(), kTitleSkin, CategoryList.empty() ? "" : CategoryList[0].Name);
    bTitle.CenterX();
    bTitle.yPos(TitleTop);
    bTitle.Show();
    for (int n = 2; n <= f_PDeck::ButtonCount; ++n)
        but_[static_cast<size_t>(n - 1)].Clone(window_.pBut(n), but_[0], kBlank);
    int y = FirstRowTop;
    for (int n = 1; n <= f_PDeck::ButtonCount; ++n) {
        c_SurfButton& button = but_[static_cast<size_t>(n - 1)];
        button.yPos(y);
        // Two buttons share a row: 1 and 2 stand at FirstRowTop, 3 and 4 one RowHeight lower.
        if (n % 2 == 0)
            y += RowHeight;
        button.xPos(0);
        button.CenterX();
        button.Show();
        // n is captured by value and stays 1-based, as GetButton expects it.
        connect(&button, &c_SurfButton::Clicked, this,
                [this, n] { ButtonClicked(static_cast<int16_t>(n)); });
    }
    connect(&bTitle, &c_SurfButton::Clicked, this, &c_PDeck::bTitle_Clicked);
    connect(&window_, &f_PDeck::Form_Resize, this, &c_PDeck::RedrawAllButtons);
    connect(&window_, &f_PDeck::TitleKey, this, &c_PDeck::bTitle_Clicked);
    RunPendingEvents();
    // Until this is set RedrawAllButtons returns at once, so a resize reported while the buttons
    // are being built draws nothing.
    bInit = true;
    window_.show();
    window_.activateWindow();
}

void c_PDeck::Run() {
    RunWhileVisible(window_);
}

// Button numbers start at 1, the array at 0. Null for a number out of range lets callers pass a
// number without checking it first.
c_SurfButton* c_PDeck::GetButton(int16_t Num) {
    if (Num < 1 || Num > f_PDeck::ButtonCount)
        return nullptr;
    return &but_[static_cast<size_t>(Num - 1)];
}

void c_PDeck::AddButton(int16_t iNum, const std::string& TXT, int bColor) {
    c_SurfButton* button = GetButton(iNum);
    if (!button)
        return;
    button->Show();
    button->Caption(TXT);
    button->bTextColor = bColor;
    button->Refresh(ButtonState::Redraw);
}

void c_PDeck::RedrawAllButtons() {
    if (!bInit)
        return;
    PictureBox* back = window_.Background();
    back->Cls();
    // AddButton shows again the buttons that get a caption, and the title is shown at the end.
    window_.HideAllPictures();
    const std::string current = bTitle.Caption();

    BeginDraw(back->hDC(), PenStyle::Solid, kWhite, 1, 0, BkMode::Opaque);
    for (const CategoryEntry& category : CategoryList)
        if (sameName(category.Name, current))
            ShadowText(category.Description, kWhite, 0, kDescriptionX, kDescriptionY, kShadow);
    EndDraw();

    // A leftover caption would still name an action to ButtonClicked, so all are blanked before
    // the new ones are dealt out.
    for (c_SurfButton& button : but_)
        button.Caption(kBlank);
    for (int n = 1; n <= f_PDeck::ButtonCount; ++n) {
        c_SurfButton& button = but_[static_cast<size_t>(n - 1)];
        // Centring first gives a fixed starting point; otherwise the offset would add up with
        // every redraw. Odd buttons go left, even ones right.
        button.CenterX();
        button.xPos(button.xPos() + (n % 2 == 1 ? -ColumnOffset : ColumnOffset));
    }

    // The fixed buttons always keep their places: games beyond what is left are not shown.
    const bool other = sameName(current, kOther);
    // Two places are kept for "Next Category" and "Exit", and a third in "Other" for "Detect/Add
    // Games". With ten buttons, for example, games could take 1 to 8, or 1 to 7 in "Other",
    // leaving 8, 9 and 10 to the fixed ones.
    const int lastGame = f_PDeck::ButtonCount - (other ? 3 : 2);
    int16_t n = 1;
    for (const CategoryEntry& category : CategoryList) {
        if (!sameName(category.Name, current))
            continue;
        // Games are matched by category number, so entries that share a name but not a number pool
        // their games on one page.
        for (const GameEntry& game : GameList)
            if (game.Category == category.Number && game.Selected && n <= lastGame)
                AddButton(n++, game.Name, GameColor);
    }
    if (other)
        AddButton(n++, kDetect, DetectColor);
    // n is now the first free number, so the fixed buttons follow the last game directly; the
    // limit above guarantees room for them.
    AddButton(n, kNext, NextColor);
    AddButton(static_cast<int16_t>(n + 1), kExit, ExitColor);

    bTitle.CenterX();
    bTitle.Show();
    bTitle.Refresh(ButtonState::Redraw);
    back->Refresh();
    RunPendingEvents();
}

void c_PDeck::bTitle_Clicked() {
    // Entries of one name are one category, in the place of its first entry: stepping by
    // names keeps every category in reach however the duplicates lie.
    const std::string current = bTitle.Caption();
    std::vector<std::string> names;
    for (const CategoryEntry& category : CategoryList)
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& name) { return sameName(name, category.Name); }))
            names.push_back(category.Name);
    // With no categories there is nothing to step to, and the modulo below would divide by zero.
    if (names.empty())
        return RedrawAllButtons();
    size_t k = 0; // none is current: the second entry, as from the first
    for (size_t i = 0; i < names.size(); ++i)
        if (sameName(names[i], current))
            k = i;
    // Wraps round: with three names the step from index 2 leads to 0, and a single name leads back
    // to itself. The caption must change before the redraw, which reads it.
    bTitle.Caption(names[(k + 1) % names.size()]);
    RedrawAllButtons();
}

void c_PDeck::ButtonClicked(int16_t Index) {
    c_SurfButton* button = GetButton(Index);
    if (!button)
        return;
    const std::string C = button->Caption();
    // The fixed labels are tested before the games, so they win over a game of the same name.
    if (sameName(C, kExit)) {
        window_.hide();
    } else if (sameName(C, kNext)) {
        bTitle_Clicked();
    } else if (sameName(C, kDetect)) {
        DetectGames();
    } else {
        // A blank button ends up here too and does nothing unless a game bears that name. Among
        // games of one name the first counts.
        for (const GameEntry& game : GameList)
            if (sameName(game.Name, C)) {
                RunCommand(game.Name, game.Command);
                return;
            }
    }
}

void c_PDeck::RunCommand(const std::string& name, const std::string& Command) {
    if (!Command.empty() && Command[0] == '~') {
        RunTildeCommand(name, Command);
        return;
    }
    try {
        Processes::current().StartProgram(LauncherFile(Command));
        // Reached only when the start did not throw, so after a failure the player still has the
        // panel.
        window_.hide();
    } catch (const PlatformError& error) {
        if (error.number() == ErrNo::FileNotFound)
            Dialogs::current().MessageBox(
                "The file associated with this menu item could not be found:" + Command, kTitle,
                MsgIcon::Information);
        else
            Dialogs::current().MessageBox("Error Running command:" + Command + "\n" +
                                              errorText(error),
                                          kTitle, MsgIcon::Critical);
    }
}

void c_PDeck::RunTildeCommand(const std::string& name, const std::string& Command) {
    const std::string rest = Command.size() > 2 ? Command.substr(2) : std::string();
    // T is the text an error message will show; for a link it becomes the full address.
    std::string T = rest;
    try {
        // "~3game.exe -f" gives the kind 3 and the rest "game.exe -f". A lone "~" yields a zero
        // character, which the digit test turns into a type mismatch, reported like any other
        // failure.
        const char kindChar = Command.size() > 1 ? Command[1] : '\0';
        if (kindChar < '0' || kindChar > '9')
            throw PlatformError(ErrNo::TypeMismatch);
        const int16_t kind = static_cast<int16_t>(kindChar - '0');
        if (kind == kLinkKind) {
            T = "HTTP://" + rest;
            // The answer is not looked at: the window goes either way.
            Processes::current().OpenLink(T);
            window_.hide();
        } else if (kind == kPromptKind) {
            // Failures to start the program are handled inside StartRemembered, which knows the
            // path and clears it; they do not reach the catch below.
            StartRemembered(name, rest);
        } else if (kind == kCommandLineKind) {
            Processes::current().StartCommandLine(rest);
            window_.hide();
        }
    } catch (const std::exception& error) {
        CommandFailed(T, error);
    }
}

void c_PDeck::StartRemembered(const std::string& name, const std::string& rest) {
    std::string path = ReadSetting(Setting::kPrompts, name);
    if (path.empty()) {
        // The length is given because the filter contains zero bytes: 9 letters, a zero, "*.*" and
        // a zero make 14. Without it the string would end after "All Files".
        path = cDialog().GetOpenName(rest, std::string("All Files\0*.*\0", 14), "");
        // No file was chosen: nothing is stored and the panel stays open, so the next click asks
        // again.
        if (path.empty())
            return;
        // Stored before the start is tried; the catch below takes it back where needed.
        WriteSetting(Setting::kPrompts, name, path);
    }
    try {
        Processes::current().StartProgram(path);
        window_.hide();
    } catch (const std::exception& error) {
        // The next click asks for the program again, unless the program is right and only
        // wine is missing to run it.
        const auto* platform = dynamic_cast<const PlatformError*>(&error);
        if (!platform || platform->number() != ErrNo::NeedsWine)
            WriteSetting(Setting::kPrompts, name, "");
        CommandFailed(path, error);
    }
}

void c_PDeck::CommandFailed(const std::string& T, const std::exception& error) {
    Dialogs::current().MessageBox("Error Executing command:" + T + "\n" + errorText(error), kTitle,
                                  MsgIcon::Critical);
}
