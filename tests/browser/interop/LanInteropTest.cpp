// A real OpenArena server on the namespace's own IPv6 network, registered at no master,
// found by fwquery's local-network search through the group the server joins when it
// starts a map. Runs inside a network namespace of its own: the question never leaves it.
#include "core/platform/EventWait.h"
#include "tests/PrivateNetwork.h"
#include "tests/browser/interop/OpenArenaServer.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {
const char* const kInside = "SUITE_LAN_INTEROP_INSIDE";
constexpr uint16_t kPort = 27961; // one of the search's own ports: nothing else is set

QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, args);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString ip(const QStringList& args) {
    return run(QStringLiteral("ip"), args);
}
} // namespace

TEST(LanInterop, AnIPv6ServerIsFoundThroughItsGroup) {
    if (const std::string why = OpenArenaServer::Missing(); !why.empty())
        GTEST_SKIP() << why;
    if (!qEnvironmentVariableIsSet(kInside)) {
        if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty() &&
            QStandardPaths::findExecutable(QStringLiteral("ip"), {QStringLiteral("/usr/sbin")})
                .isEmpty())
            GTEST_SKIP() << "ip (iproute2) is not installed";
        RunInPrivateNetwork(kInside);
        return;
    }
    // A veth pair: this side fd43::1/64, the only address with IPv6 besides loopback's.
    for (const QStringList& args :
         {QStringList{"link", "add", "lan6a", "type", "veth", "peer", "name", "lan6b"},
          QStringList{"-6", "addr", "add", "fd43::1/64", "dev", "lan6a", "nodad"},
          QStringList{"link", "set", "lan6b", "up"}, QStringList{"link", "set", "lan6a", "up"}})
        ip(args);
    ASSERT_TRUE(ip({"-br", "addr", "show", "lan6a"}).contains(QLatin1String("fd43::1/64")));

    QTemporaryDir home;
    OpenArenaServer server;
    OpenArenaServerOptions options;
    options.hostname = "Six on the LAN";
    options.port = kPort;
    options.ipv6Address = "::";
    std::string error;
    ASSERT_TRUE(server.Start(options, "127.0.0.1", home.path(), &error)) << error;
    // The kernel's own record that the server joined the group on the link.
    const QDeadlineTimer joined(60000);
    while (!ip({"maddr", "show", "dev", "lan6a"})
                .contains(QLatin1String("ff04::696f:7175:616b:6533"))) {
        ASSERT_FALSE(joined.hasExpired()) << ip({"maddr", "show", "dev", "lan6a"}).toStdString();
        Wait(0.2f);
    }
    const QString fwquery = QStringLiteral(SUITE_BUILD_DIR "/tools/fwquery/fwquery");
    const QStringList common = {QStringLiteral("--lan-only"), QStringLiteral("-6"),
                                QStringLiteral("--protocol"), QStringLiteral("71"),
                                QStringLiteral("--no-progress")};

    const QString text = run(fwquery, common);
    const QStringList fields = text.trimmed().split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 9) << text.toStdString();
    EXPECT_EQ(fields[0], QStringLiteral("[fd43::1]:27961"));
    EXPECT_EQ(fields[6], QStringLiteral("Six on the LAN"));
    EXPECT_EQ(fields[8], QStringLiteral("lan"));

    const QString json = run(fwquery, common + QStringList{QStringLiteral("--json")});
    const QJsonArray servers = QJsonDocument::fromJson(json.toUtf8()).array();
    ASSERT_EQ(servers.size(), 1) << json.toStdString();
    const QJsonObject found = servers[0].toObject();
    EXPECT_EQ(found[QStringLiteral("address")].toString(), QStringLiteral("fd43::1"));
    EXPECT_EQ(found[QStringLiteral("port")].toInt(), kPort);
    EXPECT_EQ(found[QStringLiteral("lan")], QJsonValue(true));
}
