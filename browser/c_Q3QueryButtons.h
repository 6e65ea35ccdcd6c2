#pragma once
// The four drawn buttons of the main window and what their clicks do: start or stop a
// refresh, find a player, edit the search criteria, launch the game.
#include "c_PicButton.h"

#include <QObject>

#include <cstdint>

class c_Q3Query;
class f_Q3Query;

class c_Q3QueryButtons final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(c_Q3QueryButtons)

public:
    // Colour sets of the drawn button.
    static constexpr int kGreen = 1;
    static constexpr int kRed = 2;

    c_Q3QueryButtons(c_Q3Query& query, f_Q3Query& window);

    c_PicButton BFindPlayer;
    c_PicButton BLaunch;
    c_PicButton BCriteria;
    c_PicButton BAction;

    // A refresh, or a wait for a slot, runs while the action button reads "Stop".
    bool Refreshing() const;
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

    c_Q3Query& query_;
    f_Q3Query& window_;
};
