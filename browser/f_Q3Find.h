#pragma once
// The game-location dialog: the game's program path, the protocol it speaks and the
// PunkBuster switch, confirmed by the user.
#include <QDialog>

#include <string>

struct FoundGame;
class QCheckBox;
class QLineEdit;
class QPushButton;

class f_Q3Find final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(f_Q3Find)

public:
    explicit f_Q3Find(QWidget* parent = nullptr);

    // Shows the dialog, not modal, and returns once it is hidden: true after "&OK", false
    // when it was closed, in which case its boxes show again what they showed before.
    bool Run();
    // Fills the boxes with a game that was found: its program and protocol, and
    // PunkBuster off for a native game, which never had it.
    void Propose(const FoundGame& game);

    QLineEdit* tQ3Path;
    QPushButton* cmdBrowse;
    QLineEdit* tProtocol;
    QCheckBox* cPunkBuster;
    QPushButton* cmdOK;

public Q_SLOTS:
    void cmdBrowse_Click();
    void cmdOK_Click();
    void reject() override;

private:
    bool ok_ = false;
    QString shownPath_;
    QString shownProtocol_;
    bool shownPunkBuster_ = true;
};
