// FragWatch: registers its version, fixes its folder and hands over to the controller,
// whose Run ends the process.
#include "BrowserStartup.h"
#include "ControlsAccessible.h"
#include "DesktopProcesses.h"
#include "DosPath.h"
#include "FreedesktopNotifications.h"
#include "QtDialogs.h"
#include "c_Q3Query.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "FragWatch: no display to show its window on "
                             "(set DISPLAY, or start it under xvfb-run)\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FragWatch"));
    // The window is hidden while dialogs are open; only the controller ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QtDialogs::chooseForDisplay();
    // The lists print their cells without the game's colour codes.
    InstallControlsAccessibility(&c_Q3Query::StripQ3Chars);
    DesktopProcesses::install();
    FreedesktopNotifications notifications("FragWatch");
    DesktopNotifications::setProgramNotifications(&notifications);
    RegisterVersion();
    c_Q3Query query(BrowserAppPath(AppPath()));
    query.Run();
}
