/*
 * Checks where the suite keeps its state: beside its programs, or in a per-user state folder when
 * the program folder carries a package marker or cannot be written. Each test works in a temporary
 * tree of its own, with HOME and XDG_STATE_HOME pointing into it, because StateFolder takes its
 * places from the environment. A packaged install is made by calling package() before StateFolder,
 * since that call creates the state folder and copies older files as a side effect.
 */
#include "core/platform/StateFolder.h"
#include "core/platform/DosPath.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
// A home, a state home and a program folder of their own; the environment comes back after.
class StateFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(path("programs")));
        ASSERT_TRUE(QDir().mkpath(path("home")));
        qputenv("HOME", path("home").toLocal8Bit());
        // The state folder is named here but not made, so its existence later shows whether
        // StateFolder created it.
        qputenv("XDG_STATE_HOME", path("state").toLocal8Bit());
    }
    void TearDown() override {
        qputenv("HOME", home);
        // A null value means the variable was not set at all, which differs from set but empty; it
        // has to be removed again rather than set to nothing.
        if (stateHome.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", stateHome);
    }

    QString path(const char* name) const { return root.filePath(QLatin1String(name)); }
    std::string programs() const { return DosPath(path("programs")); }
    // An empty file of this name is enough for IsPackagedInstall to say yes.
    void package() const {
        writeBytes(path("programs") + QLatin1Char('/') + QLatin1String(kPackageMarker), "");
    }

    QTemporaryDir root;
    // Both values are taken while the fixture is constructed, before SetUp changes the
    // environment; read any later, they would hold the test's own folders.
    const QByteArray home = qgetenv("HOME");
    const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
};
} // namespace

TEST_F(StateFolderTest, APerUserInstallKeepsItsStateBesideThePrograms) {
    EXPECT_FALSE(IsPackagedInstall(programs()));
    EXPECT_EQ(StateFolder(programs()), programs());
    // A program folder that does not exist is not treated like one that cannot be written: its
    // path comes back as given.
    EXPECT_EQ(StateFolder(programs() + "\\missing"), programs() + "\\missing");
    EXPECT_FALSE(QFileInfo::exists(path("state")));
}

TEST_F(StateFolderTest, APackagedInstallKeepsItsStateInTheUsersStateFolder) {
    package();
    EXPECT_TRUE(IsPackagedInstall(programs()));
    EXPECT_EQ(StateFolder(programs()), DosPath(path("state/FragSuite")));
    const QFileInfo made(path("state/FragSuite"));
    ASSERT_TRUE(made.isDir());
    // The mask keeps just the read bits of group and others; an empty set means neither can read
    // the state.
    EXPECT_EQ(made.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // A relative XDG_STATE_HOME is ignored, as desktops ignore it.
    for (const char* relative : {"relative/state", ""}) {
        // Both the relative path and the empty text fall back to .local/state below HOME.
        qputenv("XDG_STATE_HOME", relative);
        EXPECT_EQ(StateFolder(programs()), DosPath(path("home/.local/state/FragSuite")));
    }
}

TEST_F(StateFolderTest, AFolderTheUserCannotWriteSendsTheStateToTheStateFolder) {
    // Permission bits do not hold root back, so the folder below would stay writable and the test
    // would check nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes every folder";
    // The folder can still be listed and entered, but no file can be created in it.
    QFile::setPermissions(path("programs"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(IsPackagedInstall(programs()));
    EXPECT_EQ(StateFolder(programs()), DosPath(path("state/FragSuite")));
    // The checks above are EXPECTs, so a failed one still reaches this line and the folder gets
    // its write permission back.
    QFile::setPermissions(path("programs"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The first start of a packaged suite takes over what a per-user install kept, once, and
// says so; a file the user changed later is not copied over again.
TEST_F(StateFolderTest, ThePerUserInstallsStateIsCopiedOnce) {
    package();
    // This path is not passed to StateFolder, which has to find the older install from HOME.
    const QString old = path("home/.local/lib/fragwatch-suite");
    ASSERT_TRUE(QDir().mkpath(old));
    const std::string rows = "row\\1\r\n";
    writeBytes(old + QStringLiteral("/plist.txt"), rows);
    writeBytes(old + QStringLiteral("/slist.txt"), "table\r\n");
    writeBytes(old + QStringLiteral("/Playdeck.ini"), "[Selected]\r\nOpenArena=Yes\r\n");
    writeBytes(old + QStringLiteral("/Q3Launch.bat"), "@echo off\r\n");

    // The first call does both the copying and the reporting, so the capture must begin before it.
    testing::internal::CaptureStderr();
    const std::string folder = StateFolder(programs());
    const std::string said = testing::internal::GetCapturedStderr();
    const QString state = path("state/FragSuite");
    EXPECT_EQ(readBytes(state + QStringLiteral("/plist.txt")), rows);
    EXPECT_EQ(readBytes(state + QStringLiteral("/slist.txt")), "table\r\n");
    EXPECT_EQ(readBytes(state + QStringLiteral("/Playdeck.ini")),
              "[Selected]\r\nOpenArena=Yes\r\n");
    // A batch file names the old folder's programs: the next launch writes a new one.
    EXPECT_FALSE(QFileInfo::exists(state + QStringLiteral("/Q3Launch.bat")));
    // One line in all, although three files were copied, and it names the folder they came from.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(old.toStdString()), std::string::npos) << said;
    EXPECT_TRUE(QFileInfo::exists(old + QStringLiteral("/plist.txt"))) << "copied, not moved";

    // The text now differs from the older install's plist.txt, so a second copy would show up as
    // the old row coming back.
    writeBytes(state + QStringLiteral("/plist.txt"), "newer\r\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(StateFolder(programs()), folder);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readBytes(state + QStringLiteral("/plist.txt")), "newer\r\n");
}

TEST_F(StateFolderTest, NothingToTakeOverIsNotMentioned) {
    package();
    // The install is packaged, but there is no older folder below HOME, so the call has to stay
    // silent.
    testing::internal::CaptureStderr();
    StateFolder(programs());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
