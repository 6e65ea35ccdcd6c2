#pragma once
// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications) on the D-Bus session bus. A desktop without the
// service, or without a session bus, shows nothing, and nothing waits for it.
#include "core/platform/DesktopNotifications.h"

#include <QDBusConnection>

#include <optional>
#include <string>

class FreedesktopNotifications final : public DesktopNotifications {
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";

    // Notices go over the session bus, reached at the first notice, under the program's
    // name appName.
    explicit FreedesktopNotifications(std::string appName);
    // Notices go over bus.
    FreedesktopNotifications(const QDBusConnection& bus, std::string appName);

    void Notify(const std::string& summary, const std::string& body) override;

private:
    std::optional<QDBusConnection> bus_;
    std::string appName_;
};
