#pragma once
// The network settings dialog: the query time-out, the number of queries at a time, the
// master servers asked, the search of the local network, whether IPv6 is used, and the
// location database the servers' countries come from.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class f_Q3Network final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(f_Q3Network)

public:
    explicit f_Q3Network(QWidget* parent = nullptr);

    // Shows the dialog, not modal, and returns once it is hidden. After "&Done" the
    // boxes are stored as typed; closing it instead brings back what they showed before
    // and stores nothing.
    void Run();
    // Fills the boxes from the stored settings, or their defaults.
    void LoadSettings();

    QLineEdit* tQueryTimeout;
    QLineEdit* tAtATime;
    QLineEdit* tMasters; // "host[:port]" entries separated by ";"
    QCheckBox* cUseIPv6;
    QCheckBox* cLan;
    QLineEdit* tLanPorts; // "first-last" or one port
    QLineEdit* tCountryDatabase;
    QLabel* lCountryState; // whether that database serves, or why not
    QPushButton* cmdDone;

public Q_SLOTS:
    void cmdDone_Click();
    void reject() override;

private:
    bool done_ = false;
    QString shownTimeout_;
    QString shownAtATime_;
    QString shownMasters_;
    bool shownLan_ = true;
    QString shownLanPorts_;
    bool shownIPv6_ = true;
    QString shownCountryDatabase_;

    void ShowCountryState();
};
