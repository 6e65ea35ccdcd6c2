#pragma once
// Short notices shown by the desktop outside the program's windows. Behind one small
// interface, as the dialogs, so tests record them instead of showing them.
#include <string>

class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;

    // Shows summary (one line) and body as plain text; returns at once. Where the desktop
    // has no notification service, nothing happens.
    virtual void Notify(const std::string& summary, const std::string& body) = 0;

    // The notifications in use: a test's own when one is installed, else the program's,
    // chosen at start-up, else none at all.
    static DesktopNotifications& current();
    static void setCurrent(DesktopNotifications* notifications); // a test's; nullptr removes it
    static void setProgramNotifications(DesktopNotifications* notifications);
};

// A desktop without notifications: every notice is dropped.
class NoNotifications final : public DesktopNotifications {
public:
    void Notify(const std::string&, const std::string&) override {}
};
