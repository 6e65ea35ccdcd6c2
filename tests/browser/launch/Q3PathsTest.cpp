/*
 * Runs tables of paths through the helpers that split a Windows path into drive, folder and file
 * name, and through FQP, which joins such parts into one upper-case path. Zero bytes in the inputs
 * are written with the s suffix, which keeps them in the string, and the results must come back
 * without them.
 */
#include "browser/launch/Q3Paths.h"

#include <gtest/gtest.h>

namespace {
using namespace std::string_literals;

// The drive comes back in upper case and takes a letter, a colon and a backslash, so "c:" has
// none. Text after the last backslash is a file name only if it holds a dot; otherwise, as for
// quake3 below Games.old, the whole path counts as the folder and the file name is empty.
struct PathCase {
    std::string path, drive, folder, file;
};

// Drive, folder part and file name of each path, as the launch and the checks see them.
const PathCase kPaths[] = {
    {"C:\\Games\\Quake3\\quake3.exe", "C", "C:\\Games\\Quake3\\", "quake3.exe"},
    {"c:\\games\\quake3\\quake3.exe", "C", "c:\\games\\quake3\\", "quake3.exe"},
    {"C:\\Games\\Quake3\\", "C", "C:\\Games\\Quake3\\", ""},
    {"C:\\Games.old\\Quake3\\quake3", "C", "C:\\Games.old\\Quake3\\quake3", ""},
    {"\\\\server\\share\\quake3.exe", "", "\\\\server\\share\\", "quake3.exe"},
    {"1:\\quake3.exe", "", "1:\\", "quake3.exe"},
    {"c:", "", "c:", ""},
    {"c:\\", "C", "c:\\", ""},
    {"quake3.exe", "", "quake3.exe", ""},
    {"", "", "", ""},
    {"D:\\q3\0\\quake3.exe\0"s, "D", "D:\\q3\\", "quake3.exe"},
    {"\0D:\\q3.exe"s, "D", "D:\\", "q3.exe"},
    {"Z:\\opt\\game\\ioq3.x86_64", "Z", "Z:\\opt\\game\\", "ioq3.x86_64"},
};

TEST(PathHelpers, DriveFolderAndFileName) {
    for (const PathCase& c : kPaths) {
        EXPECT_EQ(GetDriveLetter(c.path), c.drive) << c.path;
        EXPECT_EQ(GetPathOnly(c.path), c.folder) << c.path;
        EXPECT_EQ(GetFileNameOnly(c.path, ""), c.file) << c.path;
    }
}

// The extension is not compared, so quake3.bin passes for ".exe". With the three characters of
// "exe", a.b is returned but the shorter a. gives nothing.
TEST(PathHelpers, AnExtensionOnlySetsAMinimumLength) {
    EXPECT_EQ(GetFileNameOnly("C:\\q3\\quake3.bin", ".exe"), "quake3.bin");
    EXPECT_EQ(GetFileNameOnly("\\a.b", "exe"), "a.b");
    EXPECT_EQ(GetFileNameOnly("\\a.", "exe"), "");
    EXPECT_EQ(GetFileNameOnly("\\a.", ""), "a.");
}

TEST(PathHelpers, FullPathsInUpperCase) {
    struct Case {
        std::string drive, folder, name, expected;
    };
    // An empty drive becomes C, and of "cd" only the first letter counts. Backslashes inside the
    // name are removed (q\3.exe gives Q3.EXE), and so is each drive prefix in the folder, which
    // turns C:\a\C:\b into A\B.
    const Case cases[] = {
        {"", "", "quake3.exe", "C:\\QUAKE3.EXE"},
        {"d", "D:\\q3", "\\quake3.exe", "D:\\Q3\\QUAKE3.EXE"},
        {"C", "C:\\Program Files\\Quake III Arena\\", "Quake3.exe",
         "C:\\PROGRAM FILES\\QUAKE III ARENA\\QUAKE3.EXE"},
        {"e", "\\games\\q3\\", "q\\3.exe", "E:\\GAMES\\Q3\\Q3.EXE"},
        // A short folder is taken as it stands.
        {"c", "q3", "x.exe", "C:\\Q3\\X.EXE"},
        {"cd", "C:\\a\\C:\\b", "x", "C:\\A\\B\\X"},
        {"c\0"s, "c:\\\0q3"s, "x\0.exe"s, "C:\\Q3\\X.EXE"},
        {"c", "C:\\caf\xe9", "x", "C:\\CAF\xc9\\X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FQP(c.drive, c.folder, c.name), c.expected) << c.folder;
}

TEST(PathHelpers, Quotes) {
    // One mark is added at each end and nothing inside is escaped.
    EXPECT_EQ(Quotes(""), "\"\"");
    EXPECT_EQ(Quotes("C:\\My Games\\"), "\"C:\\My Games\\\"");
}
} // namespace
