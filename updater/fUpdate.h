#pragma once
// The Updater's small window: what it is doing in Label1, the detail in Label2.
#include <QWidget>

#include <string>

class QLabel;

class fUpdate final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(fUpdate)

public:
    explicit fUpdate(QWidget* parent = nullptr);

    void SetLabels(const std::string& sTXT1, const std::string& sTXT2);

    QLabel* Label1;
    QLabel* Label2;
};
