// The launcher's start-up, as a process of its own in a scratch suite folder, and the first
// run's detection through the start-up routine itself with real clicks and keys.
#include "core/SettingKeys.h"
#include "core/platform/StateFolder.h"
#include "launcher/Catalogue.h"
#include "launcher/LauncherStart.h"
#include "launcher/c_PDeck.h"
#include "launcher/f_Find.h"
#include "launcher/f_PDeck.h"
#include "tests/ProcessSupport.h"
#include "tests/TestSupport.h"
#include "tests/launcher/LauncherFixture.h"

#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const std::string kGames = "[Categories]\r\nAction=1,Shooters\r\nOther=9,The rest\r\n"
                           "[Games]\r\nTicked=1,Software\\Test\\Ticked,InstallPath,game.exe\r\n"
                           "Absent=1,Software\\Test\\Absent,InstallPath,other.exe\r\n";

struct SuiteFolder : ScratchLauncherFolder {
    SuiteFolder() {
        QFile::copy(QStringLiteral(PLAYDECK_EXE), path("Playdeck.exe"));
        SetLauncherFolder({});
    }
    // Starts the launcher of this folder with the test's own home and settings.
    std::unique_ptr<QProcess> start() const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->start(path("Playdeck.exe"), {});
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }
    // Runs the launcher to its end; what it said on standard error.
    std::string run(int expectedExit = 0) const {
        auto process = start();
        EXPECT_TRUE(process->waitForFinished(20000));
        EXPECT_EQ(process->exitCode(), expectedExit);
        return process->readAllStandardError().toStdString();
    }
};

std::string loopCount() {
    return StoredSetting(Setting::kLoopCount, "missing");
}

bool eventually(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 20000);
}

QString lockFile() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/Playdeck.lock");
}

void stop(QProcess& process) {
    process.kill();
    process.waitForFinished(10000);
}
} // namespace

TEST(LauncherProcess, SecondStartIsRefusedWhileTheFirstRuns) {
    SuiteFolder suite;
    suite.write("Games.ini", kGames);
    WriteSetting(Setting::kDetect, "YES");
    WriteSetting(Setting::kLoopCount, "1");
    auto first = suite.start();
    ASSERT_TRUE(eventually([] { return loopCount() == "2"; }));

    const std::string said = suite.run();
    EXPECT_NE(said.find("Playdeck is already running"), std::string::npos) << said;
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(loopCount(), "2") << "the refused start writes nothing";

    // A launcher that was killed leaves its lock behind; the next one takes it over.
    stop(*first);
    ASSERT_TRUE(QFileInfo::exists(lockFile()));
    auto third = suite.start();
    EXPECT_TRUE(eventually([] { return loopCount() == "3"; }));
    EXPECT_EQ(third->state(), QProcess::Running);
    stop(*third);
}

// Without a runtime folder the lock goes to a private folder of the user's own: another user
// who fills the shared temporary folder first cannot keep the launcher from starting.
TEST(LauncherProcess, AnotherUserCannotHoldTheLockWithoutARuntimeFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    constexpr uid_t kOther = 65534; // nobody
    SuiteFolder suite;
    suite.write("Games.ini", kGames);
    WriteSetting(Setting::kDetect, "YES");
    WriteSetting(Setting::kLoopCount, "1");
    QTemporaryDir shared; // stands for /tmp: every user may make entries there
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const auto own = [&](const QString& name) {
        return ::chown(QFile::encodeName(shared.filePath(name)).constData(), kOther, kOther) == 0;
    };
    // The other user's process, named in a lock where the launcher fell back to, and the
    // toolkit's own fallback folder for this user taken first.
    QProcess other;
    other.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=%1").arg(kOther), QStringLiteral("--regid=%1").arg(kOther),
                 QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral("sleep"),
                 QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted(10000));
    const QString fallback =
        QStringLiteral("runtime-") + QString::fromLocal8Bit(::getpwuid(0)->pw_name);
    ASSERT_TRUE(QDir(shared.path()).mkdir(fallback) && own(fallback));
    writeBytes(shared.filePath(QStringLiteral("Playdeck.lock")),
               std::to_string(other.processId()) + "\nsleep\n" +
                   QSysInfo::machineHostName().toStdString() + "\n" +
                   QSysInfo::machineUniqueId().toStdString() + "\n" +
                   QSysInfo::bootUniqueId().toStdString() + "\n");
    ASSERT_TRUE(own(QStringLiteral("Playdeck.lock")));

    auto launcher = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), shared.path());
    launcher->setProcessEnvironment(env);
    launcher->start(suite.path("Playdeck.exe"), {});
    ASSERT_TRUE(launcher->waitForStarted(10000));
    EXPECT_TRUE(eventually([] { return loopCount() == "2"; }))
        << launcher->readAllStandardError().toStdString();
    EXPECT_EQ(launcher->state(), QProcess::Running);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/FragSuite-runtime");
    EXPECT_TRUE(
        eventually([&] { return QFileInfo::exists(folder + QStringLiteral("/Playdeck.lock")); }));
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadOther | QFile::ReadGroup), 0);
    stop(*launcher);
    stop(other);
}

TEST(LauncherProcess, EndsCleanlyWhenAskedToFromOutside) {
    SuiteFolder suite;
    suite.write("Games.ini", kGames);
    WriteSetting(Setting::kLoopCount, "1");
    struct Case {
        const char* what;
        int signal;
        const char* detect; // "NO": the first run's question is open
    };
    for (const Case& c : {Case{"SIGTERM, the panel up", SIGTERM, "YES"},
                          Case{"SIGHUP, the panel up", SIGHUP, "YES"},
                          Case{"SIGINT, the question open", SIGINT, "NO"}}) {
        SCOPED_TRACE(c.what);
        WriteSetting(Setting::kDetect, c.detect);
        const std::string before = loopCount();
        auto launcher = suite.start();
        ASSERT_TRUE(eventually([&before] { return loopCount() != before; }));
        ASSERT_TRUE(eventually([] { return QFileInfo::exists(lockFile()); }));
        QTest::qWait(300); // well into the panel or the question
        ASSERT_TRUE(sendSignal(*launcher, c.signal));
        ASSERT_TRUE(launcher->waitForFinished(20000));
        EXPECT_EQ(launcher->exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(launcher->exitCode(), c.signal);
        EXPECT_FALSE(QFileInfo::exists(lockFile())) << "the lock was not given up";
        // An unanswered question stays unanswered.
        EXPECT_EQ(ReadSetting(Setting::kDetect), c.detect);
        EXPECT_FALSE(QFileInfo::exists(suite.path("Playdeck.ini")));
    }
}

TEST(LauncherProcess, SixthStartHandsOverToTheUpdater) {
    SuiteFolder suite; // no Games.ini: a start that went on to the panel would say so
    QFile::copy(QStringLiteral(STANDIN_UPDATER), suite.path("Updater.exe"));
    WriteSetting(Setting::kLoopCount, "6");
    WriteSetting(Setting::kLauncherVersion, "");
    EXPECT_EQ(suite.run(), "");
    EXPECT_EQ(loopCount(), "1");
    EXPECT_EQ(StoredSetting(Setting::kLauncherVersion), "2");
    EXPECT_TRUE(eventually([&] { return QFileInfo::exists(suite.path("started.txt")); }));

    // Five, or a count that is no whole number (a first start), go on to the panel.
    for (const auto& [stored, next] :
         {std::pair{"5", "6"}, {"2.5", "2"}, {"x", "2"}, {"99999999999", "2"}}) {
        WriteSetting(Setting::kLoopCount, stored);
        EXPECT_NE(suite.run(1).find("Error Reading .INI file:Games.ini"), std::string::npos);
        EXPECT_EQ(loopCount(), next) << stored;
    }
}

TEST(LauncherProcess, DeliveredUpdaterReplacesTheOldOneBeforeCounting) {
    SuiteFolder suite;
    suite.write("Updater.exe", "old updater");
    QFile::setPermissions(suite.path("Updater.exe"),
                          QFile::permissions(suite.path("Updater.exe")) | QFile::ExeOwner);
    // Downloaded as a plain file: it runs with the permission the old Updater had.
    QFile::copy(QStringLiteral(STANDIN_UPDATER), suite.path("update2.exe"));
    QFile::setPermissions(suite.path("update2.exe"), QFile::ReadOwner | QFile::WriteOwner);
    WriteSetting(Setting::kLoopCount, "6");
    EXPECT_EQ(suite.run(), "");
    EXPECT_FALSE(QFileInfo::exists(suite.path("update2.exe")));
    EXPECT_EQ(suite.read("Updater.exe"), readBytes(QStringLiteral(STANDIN_UPDATER)));
    // The Updater started on this very start is the delivered one.
    EXPECT_TRUE(eventually([&] { return QFileInfo::exists(suite.path("started.txt")); }));
}

TEST(LauncherStart, FailedSwapKeepsTheOldUpdater) {
    ScratchLauncherFolder folder;
    folder.write("Updater.exe", "old updater");
    QDir().mkpath(folder.path("update2.exe")); // cannot take a file's place
    FinishUpdaterSwap();
    EXPECT_EQ(folder.read("Updater.exe"), "old updater");
    EXPECT_TRUE(QFileInfo(folder.path("update2.exe")).isDir());
}

namespace {
int visibleButtons(f_PDeck* window) {
    int count = 0;
    for (int n = 1; n <= f_PDeck::ButtonCount; ++n)
        count += window->pBut(n)->isVisible();
    return count;
}

void clickExit(f_PDeck* window) {
    int last = 0;
    for (int n = 1; n <= f_PDeck::ButtonCount; ++n)
        if (window->pBut(n)->isVisible())
            last = n;
    clickAt(window->pBut(last), {16, 16});
}
} // namespace

TEST(LauncherStart, FirstRunDetectsThenLaterRunsApplyTheChoice) {
    ScratchLauncherFolder folder;
    ScriptedDialogs dialogs;
    folder.write("Games.ini", kGames);
    writeBytes(qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/system.reg"),
               "WINE REGISTRY Version 2\n\n[Software\\\\Test\\\\Ticked] 1\n"
               "\"InstallPath\"=\"C:\\\\Games\\\\Ticked\"\n\n"
               "[Software\\\\Test\\\\Absent] 1\n\"InstallPath\"=\"   \"\n");
    WriteSetting(Setting::kLoopCount, "1");
    WriteSetting(Setting::kDetect, "no"); // as good as missing

    bool dialogSeen = false;
    int buttonsShown = 0;
    QObject scope;
    whenShown<f_Find>(scope, [&](f_Find* find) {
        dialogSeen = true;
        EXPECT_EQ(find->windowTitle(), QStringLiteral("Games Detected"));
        ASSERT_EQ(find->List1->count(), 2);
        EXPECT_EQ(find->List1->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(find->List1->item(1)->checkState(), Qt::Unchecked) << "a blank value is none";
        EXPECT_EQ(find->List1->currentRow(), 0);
        QTest::keyClick(find->List1, Qt::Key_Space); // untick "Ticked"
        EXPECT_EQ(find->List1->item(0)->checkState(), Qt::Unchecked);
        whenShown<f_PDeck>(scope, [&](f_PDeck* window) {
            buttonsShown = visibleButtons(window);
            clickExit(window);
        });
        QTest::mouseClick(find->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(Main(), 0);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(buttonsShown, 2) << "only Next Category and Exit";
    EXPECT_EQ(StoredSetting(Setting::kDetect), "YES");
    EXPECT_EQ(folder.read("Playdeck.ini"), "[Selected]\r\nTicked=No\r\nAbsent=No\r\n");
    EXPECT_TRUE(dialogs.messages.empty());

    // A later run shows no dialog and the games that Playdeck.ini ticks.
    folder.write("Playdeck.ini", "[Selected]\r\nTicked=No\r\nAbsent=Yes\r\n");
    bool dialogAgain = false;
    whenShown<f_Find>(scope, [&](f_Find* find) {
        dialogAgain = true;
        find->hide();
    });
    buttonsShown = 0;
    whenShown<f_PDeck>(scope, [&](f_PDeck* window) {
        buttonsShown = visibleButtons(window);
        clickExit(window);
    });
    EXPECT_EQ(Main(), 0);
    EXPECT_FALSE(dialogAgain);
    EXPECT_EQ(buttonsShown, 3);
    EXPECT_EQ(loopCount(), "3") << "two starts counted";
}

// The package manager updates a packaged suite: no delivered Updater is put in place, no
// start is counted and none hands over.
TEST(LauncherProcess, APackagedLauncherNeverHandsOverToTheUpdater) {
    SuiteFolder suite; // no Games.ini: the start that goes on to the panel says so
    suite.write(kPackageMarker, "");
    QFile::copy(QStringLiteral(STANDIN_UPDATER), suite.path("Updater.exe"));
    QFile::copy(QStringLiteral(STANDIN_UPDATER), suite.path("update2.exe"));
    WriteSetting(Setting::kLoopCount, "6");
    EXPECT_NE(suite.run(1).find("Error Reading .INI file:Games.ini"), std::string::npos);
    EXPECT_EQ(loopCount(), "6");
    EXPECT_TRUE(QFileInfo::exists(suite.path("update2.exe")));
    QTest::qWait(500);
    EXPECT_FALSE(QFileInfo::exists(suite.path("started.txt")));
}
