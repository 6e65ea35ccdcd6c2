#pragma once
// The search-criteria dialog: seven text boxes, pop-up menus of common values and
// "&Done", which reports the criteria text written and hides the dialog.
#include <QDialog>

#include <string>

class QLineEdit;
class QMenu;
class QPushButton;

class f_Criteria final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(f_Criteria)

public:
    f_Criteria();

    // Shows the dialog, not modal, and returns once it is hidden; events keep running.
    void Run();

    QLineEdit* tGameType;
    QLineEdit* tPing;
    QLineEdit* tIn;
    QLineEdit* tMapName;
    QLineEdit* tModName;
    QLineEdit* tServerName;
    QLineEdit* tCountry; // country codes, "Any" for all
    QPushButton* cGameTypes;
    QPushButton* cMapNames;
    QPushButton* cModNames;
    QPushButton* cmdDone;
    QMenu* mnuGametypes;
    QMenu* mnuMapNames;
    QMenu* mnuModNames;

Q_SIGNALS:
    // "&Done" was clicked: the criteria text the boxes make.
    void CriteriaWritten(const std::string& text);

public Q_SLOTS:
    void cmdDone_Click();

private:
    QMenu* makeMenu(QLineEdit* box,
                    std::initializer_list<std::pair<const char*, const char*>> items);
};
