/*
 * Renames, removes and unlocks real files in a temporary folder through RenameFile, RemoveFile and
 * ClearFileAttributes. A name has two forms here: a DOS path for the calls under test, and a
 * native path for laying out files and looking at the result. Failures are compared by the number
 * in the thrown PlatformError. The steps of a test build on the files that earlier steps left, so
 * their order matters.
 */
#include "tests/TestSupport.h"

#include "core/platform/DosPath.h"
#include "core/platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class FileOpsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string dos(const std::string& name) const { return DosPath(dir.path()) + "\\" + name; }
    QString native(const char* name) const {
        return dir.path() + QLatin1Char('/') + QLatin1String(name);
    }

    // Gives 0 when nothing was thrown. Another kind of exception is not caught here and fails the
    // test.
    template <typename Work> int failure(Work&& work) {
        try {
            work();
        } catch (const PlatformError& error) {
            return error.number();
        }
        return 0;
    }

    QTemporaryDir dir;
};
} // namespace

TEST_F(FileOpsTest, RenameRefusesToReplaceButChangesCase) {
    writeBytes(native("update2.exe"), "new");
    writeBytes(native("updater.exe"), "old");
    // The target exists under another spelling, as on Windows.
    EXPECT_EQ(failure([&] { RenameFile(dos("update2.exe"), dos("Updater.exe")); }), 58);
    // A third spelling removes the old file; while it stayed, the next rename would be refused
    // with 58 again.
    RemoveFile(dos("UPDATER.EXE"));
    RenameFile(dos("Update2.exe"), dos("Updater.exe"));
    EXPECT_EQ(readBytes(native("Updater.exe")), "new");
    EXPECT_FALSE(QFile::exists(native("update2.exe")));

    // Source and target are one file once case is ignored, so the refusal above must not apply.
    // The listing shows the exact spelling and that no second file was left.
    RenameFile(dos("updater.exe"), dos("UPDATER.exe"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("UPDATER.exe")});

    EXPECT_EQ(failure([&] { RenameFile(dos("gone.exe"), dos("x.exe")); }), 53);
    EXPECT_EQ(failure([&] { RenameFile(dos("UPDATER.exe"), dos("no\\x.exe")); }), 76);
    EXPECT_EQ(failure([&] { RenameFile(dos("*.exe"), dos("x.exe")); }), 52);
}

TEST_F(FileOpsTest, RemoveAndClearAttributes) {
    writeBytes(native("plain.txt"), "x");
    // Takes the write permission away, so that ClearFileAttributes has something to undo.
    QFile::setPermissions(native("plain.txt"), QFile::ReadOwner);
    ClearFileAttributes(dos("plain.txt"));
    EXPECT_TRUE(QFileInfo(native("plain.txt")).isWritable());
    RemoveFile(dos("plain.txt"));
    EXPECT_FALSE(QFile::exists(native("plain.txt")));

    QDir(dir.path()).mkpath(QStringLiteral("folder"));
    EXPECT_EQ(failure([&] { RemoveFile(dos("folder")); }), 75);
    EXPECT_TRUE(QFileInfo(native("folder")).isDir());
    EXPECT_EQ(failure([&] { RemoveFile(dos("plain.txt")); }), 53);
    EXPECT_EQ(failure([&] { RemoveFile(dos("none\\plain.txt")); }), 76);
    EXPECT_EQ(failure([&] { ClearFileAttributes(dos("plain.txt")); }), 53);
    EXPECT_EQ(failure([&] { RemoveFile(dos("a<b")); }), 52);
}
