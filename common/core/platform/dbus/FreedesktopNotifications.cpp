#include "core/platform/dbus/FreedesktopNotifications.h"

#include "core/platform/Text.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace {
constexpr int kServerDefaultTimeout = -1;

// Outside text (a server's or player's name) reaches the desktop on one line.
QString plainLine(const std::string& text) {
    QString line = toQString(text);
    for (QChar& c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return line;
}
} // namespace

FreedesktopNotifications::FreedesktopNotifications(std::string appName)
    : appName_(std::move(appName)) {}

FreedesktopNotifications::FreedesktopNotifications(const QDBusConnection& bus, std::string appName)
    : bus_(bus)
    , appName_(std::move(appName)) {}

void FreedesktopNotifications::Notify(const std::string& summary, const std::string& body) {
    if (!bus_)
        bus_ = QDBusConnection::sessionBus();
    if (!bus_->isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kService), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout. The
    // summary is plain text by the service's rules; the body may be read as markup, so it
    // carries only the program's own words.
    call << plainLine(appName_) << 0u << QString() << plainLine(summary) << plainLine(body)
         << QStringList() << QVariantMap() << kServerDefaultTimeout;
    // The reply, or the error of a bus without the service, is not waited for.
    bus_->send(call);
}
