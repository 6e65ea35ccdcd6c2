#pragma once
// The browser's main window: ten picture boxes that the drawn controls paint into, the
// refresh timer and the menu bar. It lays the boxes out on every resize, paints its
// background and the game-type box, hands wheel turns to the server list and reports menu
// choices and logo clicks as signals.
#include "gui/MouseWheel.h"

#include <QMainWindow>
#include <QTimer>

#include <string>

class PictureBox;
class QAction;
class QMenu;
class RecentServers;
class c_PicList;
class KeyboardBox;
struct Q3Criteria;

class f_Q3Query final : public QMainWindow, public WheelTarget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(f_Q3Query)

public:
    static constexpr int kClientWidth = 760;
    static constexpr int kClientHeight = 406;
    static constexpr int kMinLayoutWidth = 561;
    static constexpr int kMinLayoutHeight = 212;

    // Loads the window without showing it; files are looked for in appPath. The game-type
    // box shows and cycles criteria's game type; the recent servers fill their menu.
    f_Q3Query(Q3Criteria& criteria, const RecentServers& recent, const std::string& appPath);
    ~f_Q3Query() override;

    // The list that takes the wheel's turns and follows the layout; none before it exists.
    void ServerList(c_PicList* list) { servers_ = list; }

    std::string tCriteria; // the current criteria text
    void MouseWheel(int& fwKeys, int& zDelta, int& xPos, int& yPos) override;
    void DrawGameType();

    // The refresh timer: 0 stops it.
    void SetRefreshInterval(int ms);
    int RefreshInterval() const;
    // The drawing area below the menu bar; the boxes sit on it.
    PictureBox* Client() const { return client_; }

    PictureBox* pServs;
    PictureBox* pPlayers;
    PictureBox* pOther;
    PictureBox* pStatus;
    PictureBox* pCriteria;
    PictureBox* pAction;
    PictureBox* pFindPlayer;
    PictureBox* pLaunch;
    PictureBox* pGameType;
    PictureBox* pPlaydeck;

    QAction* mnuCMDGetServerList;
    QAction* mnuCMDCriteria;
    QAction* mnuCMDFavouritesOnly;
    QMenu* mnuCMDRecent;
    QAction* mnuCMDExit;
    QAction* mnuSetNetwork;
    QAction* mnuFindQ3;
    QAction* mnuSetFriends;
    QAction* mnuAbout;

Q_SIGNALS:
    // Every tick of the refresh timer.
    void RefreshTimer();
    // The menu key or Shift+F10 went down.
    void MenuKey();
    // Menu choices. Those of the "&Settings" menu come while the window is hidden.
    void GetServerListChosen();
    void CriteriaChosen();
    void FavouritesOnlyChosen(bool only);
    void RecentChosen(const std::string& record);
    void NetworkChosen();
    void FindQ3Chosen();
    void FriendsChosen();
    // "&Exit", or the window was closed: it is hidden already.
    void ExitChosen();
    // The launcher was started: the browser ends.
    void PlaydeckStarted();

public Q_SLOTS:
    void Form_Resize();
    void pGameType_Click();
    void pPlaydeck_Click();
    void RefreshTimer_Timer();
    void mnuCMDGetServerList_Click();
    void mnuCMDCriteria_Click();
    void mnuCMDFavouritesOnly_Click(bool checked);
    void mnuCMDRecent_Show();
    void mnuCMDExit_Click();
    void mnuSetNetwork_Click();
    void mnuFindQ3_Click();
    void mnuSetFriends_Click();
    void mnuAbout_Click();

protected:
    void closeEvent(QCloseEvent* event) override; // Form_Unload
    void keyPressEvent(QKeyEvent* event) override;

private:
    PictureBox* makeBox(int left, int top, int width, int height);
    void buildMenus();
    void makeKeyboardBoxes();
    void PaintBackground();
    void DrawPlaydeck();

    Q3Criteria& criteria_;
    const RecentServers& recent_;
    c_PicList* servers_ = nullptr;
    std::string appPath_;
    PictureBox* client_;
    KeyboardBox* gameTypeKeys_ = nullptr;
    KeyboardBox* playdeckKeys_ = nullptr;
    QTimer timer_;
    int wheelRest_ = 0; // the part of a notch turned so far
};
