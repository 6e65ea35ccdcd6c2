#pragma once
// The search-criteria dialog: six text boxes, pop-up menus of common values and
// "&Done", which writes the criteria text into the main window and hides the dialog.
#include <QDialog>

class QLineEdit;
class QMenu;
class QPushButton;
class f_Q3Query;

class f_Criteria final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(f_Criteria)

public:
    explicit f_Criteria(f_Q3Query& window);

    // Shows the dialog, not modal, and returns once it is hidden; events keep running.
    void Run();

    QLineEdit* tGameType;
    QLineEdit* tPing;
    QLineEdit* tIn;
    QLineEdit* tMapName;
    QLineEdit* tModName;
    QLineEdit* tServerName;
    QPushButton* cGameTypes;
    QPushButton* cMapNames;
    QPushButton* cModNames;
    QPushButton* cmdDone;
    QMenu* mnuGametypes;
    QMenu* mnuMapNames;
    QMenu* mnuModNames;

public Q_SLOTS:
    void cmdDone_Click();

private:
    QMenu* makeMenu(QLineEdit* box,
                    std::initializer_list<std::pair<const char*, const char*>> items);

    f_Q3Query& window_;
};
