/*
 * Chooses the notifier anew on each call of current, falling back to a static one that drops
 * notices; the setters store bare pointers, so an installed object must outlive its use here.
 */
#include "DesktopNotifications.h"

namespace {
DesktopNotifications* testNotifications = nullptr;
DesktopNotifications* programNotifications = nullptr;
} // namespace

DesktopNotifications& DesktopNotifications::current() {
    static NoNotifications none;
    if (testNotifications)
        return *testNotifications;
    return programNotifications ? *programNotifications : none;
}

void DesktopNotifications::setCurrent(DesktopNotifications* notifications) {
    testNotifications = notifications;
}

void DesktopNotifications::setProgramNotifications(DesktopNotifications* notifications) {
    programNotifications = notifications;
}
