// Playdeck: the suite's launcher.
#include "LauncherStart.h"
#include "QtDialogs.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Playdeck"));
    QtDialogs::chooseForDisplay();
    return Main();
}
