// FragWatch: registers its version, fixes its folder and hands over to the controller,
// whose Run ends the process. One runs per user: a later start hands its link to it.
#include "browser/BrowserStartup.h"
#include "browser/JoinQuestion.h"
#include "browser/c_Q3Query.h"
#include "browser/controls/ControlsAccessible.h"
#include "browser/launch/JoinLink.h"
#include "core/platform/Dialogs.h"
#include "core/platform/DosPath.h"
#include "core/platform/InstanceChannel.h"
#include "core/platform/dbus/FreedesktopNotifications.h"
#include "gui/platform/DesktopProcesses.h"
#include "gui/platform/QtDialogs.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {
int Refuse(const std::string& text, int status) {
    Dialogs::current().MessageBox(text, c_Q3Query::kTitle, MsgIcon::Critical);
    return status;
}
} // namespace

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
    const StartRequest request = ReadStartArguments(StartArguments());
    if (!request.refusal.empty())
        return Refuse(request.refusal, 2);
    if (const std::string refusal = LinkRefusalText(request.link);
        !request.link.empty() && !refusal.empty())
        return Refuse(refusal, 2);
    InstanceChannel channel;
    switch (channel.Open("FragWatch", request.link)) {
    case InstanceChannel::Start::HandedOver:
        return 0;
    case InstanceChannel::Start::NoAnswer:
        return Refuse("FragWatch is running already but does not answer.", 1);
    case InstanceChannel::Start::First:
        break;
    }
    // Requests that come while the controller is made (its first dialogs) wait for it.
    std::vector<std::string> early;
    if (!request.link.empty())
        early.push_back(request.link);
    const auto keep =
        QObject::connect(&channel, &InstanceChannel::Received,
                         [&early](const std::string& text) { early.push_back(text); });
    DesktopProcesses::install();
    FreedesktopNotifications notifications("FragWatch");
    DesktopNotifications::setProgramNotifications(&notifications);
    RegisterVersion();
    c_Q3Query query(BrowserAppPath(AppPath()));
    JoinQuestion join(query);
    QObject::disconnect(keep);
    QObject::connect(&channel, &InstanceChannel::Received, &join, &JoinQuestion::Request);
    channel.SetAccepting([&query] { return !query.AllDone(); });
    for (const std::string& text : early)
        join.Request(text);
    query.Run();
}
