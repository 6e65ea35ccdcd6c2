// Desktop notifications over D-Bus, against a notification service of the test's own on
// a private bus.
#include "core/platform/EventWait.h"
#include "core/platform/dbus/FreedesktopNotifications.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Looks at the condition between short waits that let events run; the service lives in this same
// thread and could not be called otherwise. The last look after the deadline still counts a
// condition met during the final wait.
bool waitUntil(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        Wait(0.01f);
    return done();
}

struct Call {
    QString app;
    uint replaces;
    QString summary;
    QString body;
    int timeout;
};

// Qt matches a D-Bus call to a slot by name and argument types, so the unused icon, actions and
// hints must stay in the signature. The class info gives the interface name that callers ask for.
class FakeNotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    std::vector<Call> calls;

public Q_SLOTS:
    uint Notify(const QString& app, uint replaces, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int timeout) {
        calls.push_back({app, replaces, summary, body, timeout});
        // Counted after the push, so the first notice gets 1 and not 0.
        return uint(calls.size());
    }
};

// A session bus of the test's own, ended with the test.
class PrivateBus {
public:
    // The daemon prints its address on standard output, and that line is the only way to learn it.
    // Without forking it stays a child of this process, which lets the destructor end it. False
    // means no daemon was found or no address came within ten seconds.
    bool Start() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return false;
        process_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        if (!process_.waitForReadyRead(10000))
            return false;
        address_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        return !address_.isEmpty();
    }
    // Qt holds on to a named connection until it is told to drop it, so the names gathered by
    // Connect are released before the daemon ends.
    ~PrivateBus() {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        process_.terminate();
        process_.waitForFinished(5000);
    }
    QDBusConnection Connect(const QString& name) {
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess process_;
    QString address_;
    QStringList names_;
};
} // namespace

TEST(FreedesktopNotifications, ANoticeReachesTheServiceAsPlainText) {
    // Declared before the connections, so that it is destroyed after them.
    PrivateBus bus;
    if (!bus.Start())
        GTEST_SKIP() << "needs dbus-daemon (scripts/setup installs it)";
    // Two names make two separate connections, so the notice really crosses the bus.
    QDBusConnection serviceSide = bus.Connect(QStringLiteral("service"));
    QDBusConnection programSide = bus.Connect(QStringLiteral("program"));
    ASSERT_TRUE(serviceSide.isConnected());
    FakeNotificationService service;
    ASSERT_TRUE(serviceSide.registerObject(QString::fromLatin1(FreedesktopNotifications::kPath),
                                           &service, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(
        serviceSide.registerService(QString::fromLatin1(FreedesktopNotifications::kService)));

    FreedesktopNotifications notifications(programSide, "FragWatch");
    // The literal is split after \x01 because the A of Arena is a hex digit and would be read as
    // part of the escape.
    notifications.Notify("Sarge is playing on \xC4rger\x01"
                         "Arena\nLine",
                         "A friend of yours.");
    ASSERT_TRUE(waitUntil([&] { return !service.calls.empty(); }, 10000));
    const Call& call = service.calls[0];
    EXPECT_EQ(call.app, QStringLiteral("FragWatch"));
    EXPECT_EQ(call.replaces, 0u);
    // Windows-1252 text, control characters as blanks: one line.
    EXPECT_EQ(call.summary, QStringLiteral("Sarge is playing on \u00C4rger Arena Line"));
    EXPECT_EQ(call.body, QStringLiteral("A friend of yours."));
    EXPECT_EQ(call.timeout, -1);

    // Without the service a notice goes nowhere, and nothing waits for it.
    serviceSide.unregisterService(QString::fromLatin1(FreedesktopNotifications::kService));
    // Notify itself must return within two seconds. The wait after it gives a stray call time to
    // arrive before the count is compared.
    QDeadlineTimer quick(2000);
    notifications.Notify("Nobody listens", "");
    EXPECT_FALSE(quick.hasExpired());
    Wait(0.2f);
    EXPECT_EQ(service.calls.size(), 1u);
}

TEST(FreedesktopNotifications, NoBusMeansNoNotice) {
    // There is no bus at this path, so the connection is never made. The test passes if Notify
    // simply returns.
    FreedesktopNotifications notifications(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                      QStringLiteral("nowhere")),
        "FragWatch");
    notifications.Notify("Nobody", "at all");
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

#include "NotificationsTest.moc"
