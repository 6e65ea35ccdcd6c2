#pragma once
// The four drawn buttons of the main window and what their clicks do: start or stop a
// refresh, find a player, edit the search criteria, launch the game.
#include "browser/controls/c_PicButton.h"

#include <QObject>

#include <cstdint>

class PictureBox;
class QWidget;
class QueryActions;
class c_PicLabel;
class c_Q3Net;
class c_Q3QueryLists;

class c_Q3QueryButtons final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(c_Q3QueryButtons)

public:
    // Colour sets of the drawn button.
    static constexpr int kGreen = 1;
    static constexpr int kRed = 2;

    // The boxes the buttons are drawn in.
    struct Boxes {
        PictureBox* criteria;
        PictureBox* action;
        PictureBox* findPlayer;
        PictureBox* launch;
    };

    // window is hidden while a dialog or the game runs.
    c_Q3QueryButtons(QueryActions& actions, c_Q3Net& net, c_Q3QueryLists& lists, c_PicLabel& status,
                     QWidget& window, const Boxes& boxes);

    c_PicButton BFindPlayer;
    c_PicButton BLaunch;
    c_PicButton BCriteria;
    c_PicButton BAction;

    // A refresh, or a wait for a slot, runs: the action button reads "Stop".
    bool Refreshing() const { return refreshing_; }
    // The action button reads "Stop" while something runs, "Refresh" when not.
    void ShowRefreshing(bool running);
    // Launches the game on server s as "Launch!" does on the selected one; -1 starts it
    // without a server.
    void LaunchOn(int16_t s);

public Q_SLOTS:
    void BFindPlayer_Clicked();
    void BLaunch_Clicked();
    void BCriteria_Clicked();
    void BAction_Clicked();

private:
    // Writes the game's files and starts them, on server s unless it is -1; false when it
    // failed and nothing started.
    bool LaunchGame(int16_t s);

    QueryActions& actions_;
    c_Q3Net& net_;
    c_Q3QueryLists& lists_;
    c_PicLabel& status_;
    QWidget& window_;
    bool refreshing_ = false;
};
