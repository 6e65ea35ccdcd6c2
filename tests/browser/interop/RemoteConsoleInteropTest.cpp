// The remote console against a real OpenArena dedicated server, driven through the
// browser's windows with real events, inside a private network namespace: the console
// adds bots, reads them in "status" and kicks them (the next refresh lists no player),
// says "Bad rconpassword." for a wrong password, and shows a long reply whole. Skipped
// when the server is not installed (scripts/setup --peers) or no namespace can be made.
#include "browser/f_RemoteConsole.h"
#include "tests/PrivateNetwork.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/interop/OpenArenaServer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace browsertest;

namespace {
const char* const kInside = "SUITE_RCON_INTEROP_INSIDE";
const char* const kAddress = "127.0.80.31";
const char* const kPassword = "fragwatch-admin";
const OpenArenaServerOptions kPeer{.hostname = "^3Console^7 Arena",
                                   .gameType = 0,
                                   .map = "oa_dm1",
                                   .maxClients = 8,
                                   .port = 27960,
                                   .settings = {{"rconpassword", kPassword}}};

// The row of the server in the list, as text; empty when it is not listed.
std::string rowText(c_PicList& list) {
    return list.LineCount() > 0 ? list.LineTextByKey(list.LineKey(0)) : std::string();
}

class RemoteConsoleInterop : public BrowserTest {
protected:
    void SetUp() override {
        if (const std::string missing = OpenArenaServer::Missing(); !missing.empty())
            GTEST_SKIP() << missing;
        if (!qEnvironmentVariableIsSet(kInside))
            return;
        BrowserTest::SetUp();
        std::string error;
        ASSERT_TRUE(server_.Start(kPeer, kAddress, dir.filePath(QStringLiteral("server")), &error))
            << error;
        MasterOptions options;
        options.address = kAddress;
        options.port = 27950;
        options.records.push_back(Q3::MakeRecord(kAddress, kPeer.port));
        ASSERT_TRUE(master.start(options, &error)) << error;
        WriteSetting(Setting::kMaster, std::string(kAddress) + ":27950");
        WriteSetting(Setting::kQueryTimeOut, "1000");
        WriteSetting(Setting::kCriteria, "GameType=*,Name=*,Ping<1500,In>0,Mod=Any,Map=*");
    }

    // Refreshes until the row satisfies done; one refresh every two seconds stays far
    // below the engine's limit of queries per address.
    bool RefreshUntil(const std::function<bool(const std::string& row)>& done) {
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            Click(window().pAction);
            if (!RefreshEnds())
                return false;
            if (done(rowText(servers())))
                return true;
            Wait(2);
        }
        return false;
    }

    f_RemoteConsole* OpenConsole() {
        Click(window().pServs, RowPoint(servers(), 0));
        QTest::mouseClick(window().pServs, Qt::RightButton, {}, RowPoint(servers(), 0));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Remote Console…"))
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* console = qobject_cast<f_RemoteConsole*>(widget);
                console && console->isVisible())
                return console;
        return nullptr;
    }

    // Sends a command as the user does and waits for text in the pane after it; gives
    // the pane's text from the command's echo on.
    QString Run(f_RemoteConsole& console, const QString& command, const QString& until) {
        const qsizetype from = console.Output().size();
        QTest::keyClicks(console.tCommand, command);
        QTest::keyClick(console.tCommand, Qt::Key_Return);
        RunUntil([&] { return console.Output().indexOf(until, from) >= 0; });
        return console.Output().mid(from);
    }

    OpenArenaServer server_;
};
} // namespace

TEST_F(RemoteConsoleInterop, StatusKickAndALongReplyThroughTheWindow) {
    if (!qEnvironmentVariableIsSet(kInside)) {
        RunInPrivateNetwork(kInside);
        return;
    }
    Open();
    ASSERT_TRUE(RefreshUntil([](const std::string& row) { return !row.empty(); })) << status();
    f_RemoteConsole* console = OpenConsole();
    ASSERT_TRUE(console);

    QTest::keyClicks(console->tPassword, QStringLiteral("not-the-password"));
    EXPECT_TRUE(Run(*console, QStringLiteral("status"), QStringLiteral("Bad rconpassword."))
                    .contains(QStringLiteral("Bad rconpassword.")));

    console->tPassword->clear();
    QTest::keyClicks(console->tPassword, QLatin1String(kPassword));
    Run(*console, QStringLiteral("addbot Sarge 1"), QStringLiteral("] addbot Sarge 1"));
    Run(*console, QStringLiteral("addbot Grunt 1"), QStringLiteral("] addbot Grunt 1"));
    // Bots take a moment to join.
    QString reply;
    const QDeadlineTimer joined(20000);
    while (!(reply.contains(QStringLiteral("Sarge")) && reply.contains(QStringLiteral("Grunt"))) &&
           !joined.hasExpired()) {
        Wait(1);
        reply = Run(*console, QStringLiteral("status"), QStringLiteral("map:"));
    }
    EXPECT_TRUE(reply.contains(QStringLiteral("map: oa_dm1"))) << reply.toStdString();
    EXPECT_TRUE(reply.contains(QStringLiteral("Sarge")) && reply.contains(QStringLiteral("Grunt")))
        << reply.toStdString();
    EXPECT_FALSE(reply.contains(QLatin1Char('^'))) << "colour codes are stripped";
    EXPECT_TRUE(RefreshUntil([](const std::string& row) {
        return row.find("\\2/8\\") != std::string::npos;
    })) << rowText(servers());

    Run(*console, QStringLiteral("kick allbots"), QStringLiteral("] kick allbots"));
    EXPECT_TRUE(RefreshUntil([](const std::string& row) {
        return row.find("\\0/8\\") != std::string::npos;
    })) << rowText(servers());

    // Many datagrams, joined into one reply: every cvar the count at its end names.
    reply = Run(*console, QStringLiteral("cvarlist"), QStringLiteral("total cvars"));
    const QRegularExpressionMatch total =
        QRegularExpression(QStringLiteral("\n(\\d+) total cvars")).match(reply);
    ASSERT_TRUE(total.hasMatch()) << reply.toStdString();
    const QStringList lines =
        reply.left(total.capturedStart()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size() - 1, total.captured(1).toInt()) << "the echo and one line per cvar";
    EXPECT_GT(reply.size(), 3000) << "more than one datagram";
    EXPECT_TRUE(reply.contains(QStringLiteral("sv_hostname")));
    EXPECT_TRUE(reply.contains(QStringLiteral("Console Arena")));
}
