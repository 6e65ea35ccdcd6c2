#pragma once
// The friends dialog: the names of the players whose appearance on a server is told.
#include <QDialog>

class FriendNames;
class QLineEdit;
class QListWidget;
class QPushButton;

class f_Friends final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(f_Friends)

public:
    explicit f_Friends(FriendNames& friends, QWidget* parent = nullptr);

    // Shows the dialog, not modal, and returns once it is hidden. Every change is
    // stored at once.
    void Run();

    QListWidget* lFriends;
    QLineEdit* tName;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QPushButton* cmdDone;

public Q_SLOTS:
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdDone_Click();

private:
    void Fill();

    FriendNames& friends_;
};
