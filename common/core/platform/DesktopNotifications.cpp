/*
 * Leaves the choice of the notification service to a Seam, with NoNotifications as its fallback
 * type; the test's service and the program's are set through separate calls, so neither setter
 * needs to know of the other.
 */
#include "core/platform/DesktopNotifications.h"

#include "core/platform/Seam.h"

namespace {
using DesktopNotificationsSeam = Seam<DesktopNotifications, NoNotifications>;
} // namespace

DesktopNotifications& DesktopNotifications::current() {
    return DesktopNotificationsSeam::current();
}

void DesktopNotifications::setCurrent(DesktopNotifications* service) {
    DesktopNotificationsSeam::setTest(service);
}

void DesktopNotifications::setProgramNotifications(DesktopNotifications* service) {
    DesktopNotificationsSeam::setProgram(service);
}
