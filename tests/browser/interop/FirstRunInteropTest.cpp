// A Linux player's first run: the OpenArena package installed, nothing configured, an
// ordinary user. Real OpenArena servers heartbeat to a master of the test network that
// stands in for the game's public master; the master's public name resolves to it through
// a private /etc/hosts, inside private network and mount namespaces, so nothing leaves
// loopback. FragWatch needs one "&OK" to list the servers; Playdeck ticks OpenArena.
#include "browser/f_Q3Find.h"
#include "browser/f_Q3Network.h"
#include "browser/query/MasterList.h"
#include "core/InstalledGames.h"
#include "launcher/Catalogue.h"
#include "launcher/DetectGames.h"
#include "launcher/LauncherFolder.h"
#include "launcher/f_Find.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/interop/OpenArenaServer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <unistd.h>

using namespace browsertest;

namespace {
const char* const kGame = "/usr/games/openarena";
const char* const kInside = "FIRSTRUN_INSIDE";
const char* const kMasterAddress = "127.0.35.1";
const char* const kServerAddress = "127.0.35.2";
// What an ordinary user's login gives on Debian.
const char* const kUserPath = "/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games";

// Public servers: they tell the game's master of themselves.
const OpenArenaServerOptions kPeers[] = {
    {.hostname = "^1First^7 CTF",
     .gameType = 4,
     .map = "oa_ctf2",
     .port = 27981,
     .masters = {"dpmaster.deathmask.net"}},
    {.hostname = "^2First^7 CTF too",
     .gameType = 4,
     .map = "oa_ctf4ish",
     .port = 27982,
     .masters = {"dpmaster.deathmask.net"}},
    {.hostname = "^3First^7 FFA", .port = 27983, .masters = {"dpmaster.deathmask.net"}},
};

// Pictures of the windows to be looked at, in build/render; from a real screen when the
// test runs under Xvfb with QT_QPA_PLATFORM=xcb.
void savePicture(QWidget& widget, const char* name) {
    const QString dir = QStringLiteral(SUITE_BUILD_DIR "/render");
    QDir().mkpath(dir);
    Wait(0.2f);
    EXPECT_TRUE(widget.grab().save(dir + QLatin1Char('/') + QLatin1String(name)));
}

// Runs act on the first visible top-level widget of type W, once it shows.
template <typename W> void whenShown(std::function<void(W&)> act) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            W* shown = qobject_cast<W*>(widget);
            if (shown && shown->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*shown);
                return;
            }
        }
    });
    timer->start(20);
}

class FirstRunInterop : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = OpenArenaServer::Missing(); !missing.empty())
            GTEST_SKIP() << missing;
        if (!QFileInfo::exists(QLatin1String(kGame)))
            GTEST_SKIP() << kGame << " is not installed: scripts/setup --peers installs openarena";
        if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            GTEST_SKIP() << "unshare (util-linux) is not installed";
    }

    // Runs this test again in the private namespaces as user 1000: a user namespace whose
    // root bind-mounts the hosts file and brings loopback up, then one more without root.
    void RunInside() {
        QTemporaryDir scratchDir;
        ASSERT_TRUE(scratchDir.isValid());
        const QString hosts = scratchDir.filePath(QStringLiteral("hosts"));
        writeBytes(hosts, std::string("127.0.0.1 localhost\n") + kMasterAddress +
                              " dpmaster.deathmask.net\n");
        const QString script = QStringLiteral(
            "mount --bind \"$1\" /etc/hosts && ip link set lo up && "
            "exec unshare --user --map-user=1000 --map-group=1000 \"$2\" --gtest_filter=\"$3\"");
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A fresh home and Wine prefix inside, as a new user has them.
        for (const char* name :
             {"SUITE_TEST_HOME", "HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "WINEPREFIX"})
            env.remove(QLatin1String(name));
        env.insert(QLatin1String(kInside), QStringLiteral("1"));
        env.insert(QStringLiteral("PATH"), QLatin1String(kUserPath));
        QProcess inside;
        inside.setProcessEnvironment(env);
        inside.setProcessChannelMode(QProcess::MergedChannels);
        inside.start(QStringLiteral("unshare"),
                     {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                      QStringLiteral("--net"), QStringLiteral("--mount"), QStringLiteral("sh"),
                      QStringLiteral("-c"), script, QStringLiteral("sh"), hosts,
                      QCoreApplication::applicationFilePath(),
                      QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') +
                          QString::fromLatin1(test->name())});
        ASSERT_TRUE(inside.waitForFinished(240000));
        const std::string output = inside.readAll().toStdString();
        if (output.find("unshare failed") != std::string::npos ||
            output.find("Operation not permitted") != std::string::npos)
            GTEST_SKIP() << "no private namespaces for an ordinary user here:\n" << output;
        EXPECT_EQ(inside.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    }

    QTemporaryDir dir;
    OpenArenaServer servers[std::size(kPeers)];
};

TEST_F(FirstRunInterop, OpenArenaPlayerSeesItsServers) {
    if (!qEnvironmentVariableIsSet(kInside)) {
        RunInside();
        return;
    }
    ASSERT_NE(getuid(), 0u) << "the player is an ordinary user";
    GameSearchPlaces::Override(nullptr); // the machine's games, as a real start sees them

    // The test network's master, under the game's public master's name.
    TestMaster master;
    MasterOptions options;
    options.address = kMasterAddress;
    options.acceptHeartbeats = true;
    std::string error;
    ASSERT_TRUE(master.start(options, &error)) << error;
    int registered = 0;
    QObject::connect(&master, &TestMaster::serverRegistered,
                     [&](const std::string&) { ++registered; });
    for (size_t i = 0; i < std::size(kPeers); ++i) {
        std::string why;
        ASSERT_TRUE(servers[i].Start(kPeers[i], kServerAddress,
                                     dir.filePath(QString::number(kPeers[i].port)), &why))
            << why;
    }
    const QDeadlineTimer heartbeats(60000);
    while (registered < int(std::size(kPeers)) && !heartbeats.hasExpired())
        Wait(0.1f);
    ASSERT_EQ(registered, int(std::size(kPeers))) << "servers that heartbeated";

    // FragWatch's first start: the set-up dialog proposes the game, one "&OK" takes it.
    int setUps = 0;
    std::string proposedPath, proposedProtocol;
    bool proposedPunkBuster = true;
    whenShown<f_Q3Find>([&](f_Q3Find& setUp) {
        ++setUps;
        proposedPath = setUp.tQ3Path->text().toStdString();
        proposedProtocol = setUp.tProtocol->text().toStdString();
        proposedPunkBuster = setUp.cPunkBuster->isChecked();
        savePicture(setUp, "firstrun-setup.png");
        QTest::mouseClick(setUp.cmdOK, Qt::LeftButton);
    });
    const std::string appPath = DosPath(dir.path());
    QFile::copy(QStringLiteral(SUITE_BUILD_DIR "/suite/PDeck.bmp"),
                dir.filePath(QStringLiteral("PDeck.bmp")));
    auto query = std::make_unique<c_Q3Query>(appPath);
    EXPECT_EQ(setUps, 1);
    EXPECT_EQ(proposedPath, "Z:\\usr\\games\\openarena");
    EXPECT_EQ(proposedProtocol, "71");
    EXPECT_FALSE(proposedPunkBuster);
    EXPECT_EQ(query->QuakePath(), "Z:\\usr\\games\\openarena");
    EXPECT_EQ(ConfiguredMasterList(), "dpmaster.deathmask.net:27950");

    // A refresh with the default criteria lists the CTF servers.
    query->RestoreState();
    query->MainWindow().show();
    query->MainWindow().DrawGameType();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&query->MainWindow()));
    QTest::mouseClick(query->MainWindow().pAction, Qt::LeftButton, Qt::NoModifier,
                      query->MainWindow().pAction->rect().center());
    const QDeadlineTimer refresh(30000);
    while (query->Q3Buttons().BAction.Caption() != "Refresh" && !refresh.hasExpired()) {
        Wait(0.02f);
        query->Q3Lists().CheckUpdates();
    }
    EXPECT_EQ(query->Q3Status().Caption(), "Done, 3 Total Servers, 2 Met criteria.");
    c_PicList& list = query->Q3Lists().sList;
    ASSERT_EQ(list.LineCount(), 2);
    std::vector<std::string> names;
    for (int16_t i = 0; i < list.LineCount(); ++i) {
        const std::string line = list.LineTextByKey(list.LineKey(i));
        names.push_back(line.substr(0, line.find('\\')));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{kPeers[0].hostname, kPeers[1].hostname}));
    QTest::mouseClick(query->MainWindow().pServs, Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(list.Geometry().ColLeft(0) + 20),
                             int(list.Geometry().HeaderHeight + list.Geometry().RowHeight * 0.5f)));
    Wait(0.5f);
    query->Q3Lists().CheckUpdates();
    savePicture(query->MainWindow(), "firstrun-main.png");

    // The masters are there to see and change in the network settings.
    whenShown<f_Q3Network>([&](f_Q3Network& network) {
        EXPECT_EQ(network.tMasters->text().toStdString(), "dpmaster.deathmask.net:27950");
        savePicture(network, "firstrun-network.png");
        QTest::mouseClick(network.cmdDone, Qt::LeftButton);
    });
    query->MainWindow().mnuSetNetwork->trigger();

    // Playdeck's first run ticks OpenArena.
    SetLauncherFolder(DosPath(QStringLiteral(SUITE_BUILD_DIR "/suite")));
    ASSERT_TRUE(LoadCatalogue());
    std::vector<std::string> ticked;
    whenShown<f_Find>([&](f_Find& find) {
        for (int i = 0; i < find.List1->count(); ++i)
            if (find.List1->item(i)->checkState() == Qt::Checked)
                ticked.push_back(find.List1->item(i)->text().toStdString());
        QTest::mouseClick(find.cmdOK, Qt::LeftButton);
    });
    SetLauncherFolder(DosPath(dir.path())); // Playdeck.ini goes to the scratch folder
    DetectGames();
    SetLauncherFolder({});
    EXPECT_NE(std::find(ticked.begin(), ticked.end(), "OpenArena"), ticked.end());
    EXPECT_EQ(std::find(ticked.begin(), ticked.end(), "Xonotic"), ticked.end());
}
} // namespace
