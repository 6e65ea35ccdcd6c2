/*
 * Checks small platform helpers: 8-bit text to and from QString, waiting while events run, the
 * settings store, and the mapping between DOS and native paths. The store is exercised from inside
 * this process and through a helper program, SETTINGS_TOOL, so that killed writers, sharing and
 * reads that overlap writes are tested with real processes. Settings location and Wine prefix are
 * process-wide, so the tests make unique key or application names, or point the store at a
 * temporary folder and point it back afterwards. The path tests share a fixture that builds a
 * small game folder.
 */
#include "core/SettingKeys.h"
#include "core/platform/DosPath.h"
#include "core/platform/EventWait.h"
#include "core/platform/SettingsStore.h"
#include "core/platform/Text.h"
#include "tests/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>

TEST(Text, Windows1252RoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const QString wide = toQString(all);
    // Stops here on a wrong size because the lines below index into the string. Byte 0 is part of
    // the input, so a conversion that ended at a zero byte would fail at once.
    ASSERT_EQ(wide.size(), 256);
    // In Latin-1 the bytes 0x80 and 0x9F are control characters, so these two lines tell
    // Windows-1252 from it; 0xE9 is the same in both.
    EXPECT_EQ(wide[0x80], QChar(0x20AC)); // euro sign
    EXPECT_EQ(wide[0x9F], QChar(0x0178));
    EXPECT_EQ(wide[0xE9], QChar(0x00E9));
    EXPECT_EQ(fromQString(wide), all);
    // A character the code page lacks becomes one "?", so the length in characters is kept.
    EXPECT_EQ(fromQString(QStringLiteral("a\u4E2Db")), "a?b");
}

TEST(Wait, RunsEventsAndReturnsAfterTheTime) {
    bool fired = false;
    // Due after 10 ms, well inside the 50 ms wait, and able to fire only if Wait runs the event
    // loop instead of sleeping.
    QTimer::singleShot(10, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    Wait(0.05f);
    EXPECT_TRUE(fired);
    EXPECT_GE(clock.elapsed(), 49);
    clock.restart();
    // None of these waits; the loose bound tells "at once" from "hangs" on a busy machine.
    Wait(0);
    Wait(-1);
    // NaN compares false with every number, so a plain "not above zero" test would not catch it.
    Wait(std::numeric_limits<float>::quiet_NaN());
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(RunPendingEvents, RunsPostedWork) {
    bool ran = false;
    // The queued connection puts the call in the event queue even though the caller is on the same
    // thread; a direct call would set the flag before RunPendingEvents and prove nothing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    RunPendingEvents();
    EXPECT_TRUE(ran);
}

TEST(SettingsStore, DefaultsAndOverwrites) {
    // A key of its own, so the test also holds when repeated against one store.
    const std::string key = "qAtATime" + QUuid::createUuid().toString(QUuid::Id128).toStdString();
    EXPECT_EQ(ReadSetting("FragWatch", "NetWork", key, "20"), "20");
    WriteSetting("FragWatch", "NetWork", key, "35");
    EXPECT_EQ(ReadSetting("FragWatch", "NetWork", key, "20"), "35");
    WriteSetting("FragWatch", "NetWork", key, "");
    // A stored empty value counts as a value: the default "20" stands in just for a key that is
    // absent.
    EXPECT_EQ(ReadSetting("FragWatch", "NetWork", key, "20"), "");
    // Section spellings are distinct; odd names stay inside one key.
    EXPECT_EQ(ReadSetting("FragWatch", "Network", key, "x"), "x");
    // A slash normally separates groups in QSettings and a backslash is an escape in its files, so
    // this name reads back only if both are encoded. The value is 8-bit text with accents.
    WriteSetting("PDeck", "Prompts", "AC/DC \\ Live", "\xE9t\xE9");
    EXPECT_EQ(ReadSetting("PDeck", "Prompts", "AC/DC \\ Live"), "\xE9t\xE9");
}

TEST(SettingsStore, AKillWhileWritingLeavesAWholeFile) {
    // One fresh name for all 20 rounds: each writer after the first starts on whatever the killed
    // one left behind.
    const QString app = QStringLiteral("Crash") + QUuid::createUuid().toString(QUuid::Id128);
    constexpr int kKeys = 8;
    ScriptedDialogs dialogs;
    for (int kill = 0; kill < 20; ++kill) {
        QProcess writer;
        writer.start(QStringLiteral(SETTINGS_TOOL),
                     {QStringLiteral("loop"), app, QString::number(kKeys)});
        // Every write is synced to disk, which a busy machine can make slow.
        ASSERT_TRUE(writer.waitForReadyRead(60000)) << "the writer never wrote";
        // 1 to 39 ms, the upper bound being excluded, so the kills land at different points of the
        // writer's work. SIGKILL cannot be caught, which leaves the writer no chance to tidy up.
        QThread::msleep(QRandomGenerator::global()->bounded(1, 40));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        // Every key of the last whole write is there, each a round no older than the one
        // before it: the file is the old one or the new one.
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("FragSuite"),
                        app);
        ASSERT_EQ(store.status(), QSettings::NoError) << "kill " << kill;
        long previous = 0;
        for (int k = 0; k < kKeys; ++k) {
            // Missing or broken text converts to 0, which the check for at least 1 turns into a
            // failure. Rounds such as 7 7 6 6 pass, while 7 6 7 fails at the last key.
            const long round = store.value(QStringLiteral("Loop/K%1").arg(k)).toString().toLong();
            ASSERT_GE(round, 1) << "kill " << kill << " key " << k;
            if (k > 0) {
                EXPECT_LE(round, previous) << "kill " << kill << " key " << k;
            }
            previous = round;
        }
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(SettingsStore, SharedBetweenProcesses) {
    // Runs the helper to its end and returns what it printed. The checks are EXPECT because ASSERT
    // returns without a value, which a lambda returning a string cannot do.
    auto tool = [](QStringList args) {
        QProcess p;
        p.start(QStringLiteral(SETTINGS_TOOL), args);
        EXPECT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0);
        return p.readAllStandardOutput().toStdString();
    };
    // Written through the named setting and read back by its spelled-out address, so both must
    // lead to the same entry.
    WriteSetting(Setting::kBrowserVersion, "2");
    EXPECT_EQ(tool({"read", "Updater", "Files", "FragWatch", "none"}), "2");
    tool({"write", "Updater", "Settings", "LoopCount", "4"});
    EXPECT_EQ(ReadSetting(Setting::kLoopCount), "4");
    // 4, 5, 6 and 7 are equally long, so the file keeps its size from one write to the next and a
    // change must be noticed by other means.
    for (int i = 5; i < 8; ++i) {
        tool({"write", "Updater", "Settings", "LoopCount", QString::number(i)});
        EXPECT_EQ(ReadSetting(Setting::kLoopCount), std::to_string(i));
    }
}

TEST(SettingsStore, AReaderSeesTheLastWriteOfAnotherProcess) {
    // Another process makes two quick writes, the second of the first's size, while this
    // one reads all along, as a test or a program watching a starting launcher does. A
    // read that overlapped a write must not keep its old value once the writes are done.
    // A file system in memory has the coarse clock and speed that make this likely.
    QTemporaryDir config(QDir(QStringLiteral("/dev/shm")).exists()
                             ? QStringLiteral("/dev/shm/settings-test-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/settings-test-XXXXXX"));
    ASSERT_TRUE(config.isValid());
    // This process is redirected by setPath and the child by XDG_CONFIG_HOME; both are needed for
    // the two to meet in one file.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    for (int round = 1; round <= 40; ++round) {
        WriteSetting("Watched", "Settings", "LoopCount", "1");
        QProcess writer;
        writer.setProcessEnvironment(env);
        // The arguments after the section are key and value pairs. Version gets as many "v" as the
        // round's number, so its length changes each round, while LoopCount goes from "1" to "2"
        // at the same length.
        writer.start(QStringLiteral(SETTINGS_TOOL),
                     {QStringLiteral("write"), QStringLiteral("Watched"),
                      QStringLiteral("Settings"), QStringLiteral("Version"),
                      QString(round, QLatin1Char('v')), QStringLiteral("LoopCount"),
                      QStringLiteral("2")});
        ASSERT_TRUE(writer.waitForStarted(10000));
        // A timeout of 0 polls without blocking, so reads follow one another for as long as the
        // writer runs. Their results are dropped, since "1" and "2" are both right until it ends.
        while (!writer.waitForFinished(0))
            ReadSetting("Watched", "Settings", "LoopCount");
        ASSERT_EQ(writer.exitCode(), 0);
        ASSERT_EQ(ReadSetting("Watched", "Settings", "LoopCount"), "2") << "round " << round;
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

class DosPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Links in the temporary path are resolved once here, so the expected paths are built on
        // the real folder.
        root = QDir(dir.path()).canonicalPath();
        QDir(root).mkpath(QStringLiteral("Games/Quake III Arena/baseq3"));
        QFile f(root + QStringLiteral("/Games/Quake III Arena/quake3.exe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
    QString root;
};

TEST_F(DosPathTest, DriveZIsTheRootAndRoundTrips) {
    const std::string dos = DosPath(root + QStringLiteral("/Games/Quake III Arena/quake3.exe"));
    EXPECT_EQ(dos.substr(0, 3), "Z:\\");
    EXPECT_EQ(dos.find('/'), std::string::npos);
    EXPECT_EQ(NativePath(dos), root + QStringLiteral("/Games/Quake III Arena/quake3.exe"));
    // The root is an edge case in both directions: its one separator must not be lost or doubled.
    EXPECT_EQ(NativePath("Z:\\"), QStringLiteral("/"));
    EXPECT_EQ(DosPath(QStringLiteral("/")), "Z:\\");
    EXPECT_EQ(DosPath(QStringLiteral("/opt/x")), "Z:\\opt\\x");
}

TEST_F(DosPathTest, ComponentsMatchWithoutRegardToCase) {
    // Folders that exist take their spelling from the disk; FragWatch.cfg does not exist and keeps
    // the spelling it was given. The pattern below likewise stays "*.EXE" under the corrected
    // "Games".
    const std::string dos = DosPath(root) + "\\GAMES\\quake iii arena\\BASEQ3\\FragWatch.cfg";
    EXPECT_EQ(NativePath(dos),
              root + QStringLiteral("/Games/Quake III Arena/baseq3/FragWatch.cfg"));
    EXPECT_EQ(NativePath(DosPath(root) + "\\games\\*.EXE"), root + QStringLiteral("/Games/*.EXE"));
}

TEST_F(DosPathTest, OtherDrivesFollowTheWinePrefix) {
    const QString prefix = WinePrefix();
    QDir(prefix).mkpath(QStringLiteral("drive_c/Program Files"));
    QDir(prefix).mkpath(QStringLiteral("dosdevices"));
    // QFile::link does not replace an existing file, so a link left by an earlier run has to go
    // first.
    QFile::remove(prefix + QStringLiteral("/dosdevices/c:"));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:")));
    const QString native = NativePath("c:\\PROGRAM FILES");
    // The result goes through the drive's link and is not resolved to drive_c. The two checks
    // after it show that the link's path and the real folder both turn back into C:.
    EXPECT_EQ(native, prefix + QStringLiteral("/dosdevices/c:/Program Files"));
    EXPECT_EQ(DosPath(native), "C:\\Program Files");
    EXPECT_EQ(DosPath(prefix + QStringLiteral("/drive_c/Program Files")), "C:\\Program Files");
}
