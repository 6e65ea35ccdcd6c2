// Playdeck: the suite's launcher.
#include "gui/platform/DesktopProcesses.h"
#include "gui/platform/QtDialogs.h"
#include "launcher/LauncherStart.h"
#include "launcher/SurfButtonAccessible.h"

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
