// The Updater: one run through the update, then the launcher takes over again.
#include "gui/platform/DesktopProcesses.h"
#include "gui/platform/QtDialogs.h"
#include "updater/mUpdate.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Updater"));
    QtDialogs::chooseForDisplay();
    DesktopProcesses::install();
    mUpdate run;
    run.Main();
    // After a failure of its own the window stays until the user closes it.
    if (run.Window().isVisible())
        return QApplication::exec();
    return 0;
}
