#pragma once
// "Games Detected": the catalogue's games with a check box each; "&OK" hides the dialog.
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

class f_Find : public QWidget {
    Q_OBJECT
public:
    f_Find();

    QLabel* Label1;
    QListWidget* List1;
    QLabel* Label2;
    QPushButton* cmdOK;

private Q_SLOTS:
    void cmdOK_Click();
};
