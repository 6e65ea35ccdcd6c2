#pragma once
// The launcher's panel: the title button names the current category; below it one skinned
// button per selected game of that category, then "Detect/Add Games" (only in "Other"),
// "Next Category" and "Exit". A click runs a game, opens a link, asks for a program once,
// steps to the next category, reruns detection or ends the launcher.
#include "launcher/c_SurfButton.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <string>

class f_PDeck;

class c_PDeck : public QObject {
    Q_OBJECT
public:
    static constexpr int GameColor = 65535;
    static constexpr int DetectColor = 16776960;
    static constexpr int NextColor = 16777215;
    static constexpr int ExitColor = 255;
    static constexpr int FirstRowTop = 60;
    static constexpr int RowHeight = 40;
    static constexpr int ColumnOffset = 100;
    static constexpr int TitleTop = 10;

    // Lays out the buttons on the window and shows it; a skin that cannot be loaded throws
    // PlatformError. The panel is a child of the window and must go before it.
    explicit c_PDeck(f_PDeck& window);

    // Lets window events run while the window is visible.
    void Run();
    void RedrawAllButtons();
    void ButtonClicked(int16_t Index);
    void AddButton(int16_t iNum, const std::string& TXT, int bColor);
    // but1 to but20 for 1 to 20; nothing for any other number.
    c_SurfButton* GetButton(int16_t Num);

    bool bInit = false;
    c_SurfButton bTitle;

public Q_SLOTS:
    void bTitle_Clicked();

private:
    void RunCommand(const std::string& name, const std::string& Command);
    void RunTildeCommand(const std::string& name, const std::string& Command);
    void StartRemembered(const std::string& name, const std::string& rest);
    void CommandFailed(const std::string& T, const std::exception& error);

    f_PDeck& window_;
    std::array<c_SurfButton, 20> but_;
};
