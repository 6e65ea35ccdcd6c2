// Playdeck: the suite's launcher.
#include "DesktopProcesses.h"
#include "LauncherStart.h"
#include "QtDialogs.h"
#include "SurfButtonAccessible.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Playdeck"));
    // The run ends when Main says so: closing "Games Detected" must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QtDialogs::chooseForDisplay();
    InstallLauncherAccessibility();
    DesktopProcesses::install();
    return Main();
}
