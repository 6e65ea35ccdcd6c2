/*
 * Tests INI files on two levels: IniFile parses and holds a whole text, and c_ini reads and
 * changes sections and settings by file path. The fixture writes the same sample before each of
 * its tests, which then call c_ini and check the outcome by reading back or by comparing the raw
 * file. SettingSave and SectionWrite return true when they fail, which is why successful writes
 * stand under EXPECT_FALSE.
 */
#include "core/platform/PlatformError.h"
#include "launcher/IniFile.h"
#include "launcher/c_ini.h"
#include "tests/launcher/LauncherFixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// The sample holds the awkward cases: an entry before any section, a line without an equals sign,
// blanks around one, the marker for an empty value, and a section whose name merely ends in
// "Selected".
const std::string kSample = "; comment\r\n"
                            "orphan=before any section\r\n"
                            "[Zeta]\r\n"
                            "b=2\r\n"
                            "\r\n"
                            "A = 1\r\n"
                            "no equals sign\r\n"
                            "[alpha]\r\n"
                            "Key=#EmptyString\r\n"
                            "Num= -42abc\r\n"
                            "[NotSelected]\r\n"
                            "x=y\r\n";

struct IniTest : ::testing::Test {
    // Declared first and so made first: the paths from LauncherFile must lead into this folder,
    // where the tests write and read the same files.
    ScratchLauncherFolder folder;
    std::string file = LauncherFile("test.ini");
    c_ini ini;
    void SetUp() override { folder.write("test.ini", kSample); }
};
} // namespace

TEST_F(IniTest, SectionsInFileOrderAndNamesWithoutCase) {
    // Starts with an entry so that the check shows the names replace the old contents and are not
    // added to them.
    std::vector<std::string> names{"left alone"};
    ini.SectionEnum(file, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "alpha", "NotSelected"}));

    ini.SectionEnum(LauncherFile("missing.ini"), names);
    EXPECT_EQ(names.size(), 3u) << "a file without sections leaves the array alone";

    EXPECT_TRUE(ini.SectionExists(file, "ZETA"));
    EXPECT_TRUE(ini.SectionExists(file, "notselected"));
    // A section whose name only ends in the one asked for is another section.
    EXPECT_FALSE(ini.SectionExists(file, "Selected"));
    EXPECT_FALSE(ini.SectionExists(LauncherFile("missing.ini"), "Zeta"));
}

TEST_F(IniTest, SectionLoadGivesEntriesAsTheyStandInBothForms) {
    std::vector<std::string> lines{"stale"};
    // Blank lines are left out, but "A = 1" keeps its blanks in this form; the pairs below have
    // them trimmed off.
    ini.SectionLoad(lines, file, "zeta");
    EXPECT_EQ(lines, (std::vector<std::string>{"b=2", "A = 1", "no equals sign"}));

    std::vector<IniEntry> pairs;
    ini.SectionLoad(pairs, file, "ZETA");
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[1].Key, "A");
    EXPECT_EQ(pairs[1].Value, "1");
    // Without an equals sign the whole line is the key and the value is empty.
    EXPECT_EQ(pairs[2].Key, "no equals sign");
    EXPECT_EQ(pairs[2].Value, "");

    // A missing section or file gives an empty array.
    ini.SectionLoad(lines, file, "Nowhere");
    EXPECT_TRUE(lines.empty());
    ini.SectionLoad(lines, LauncherFile("missing.ini"), "Zeta");
    EXPECT_TRUE(lines.empty());
}

TEST_F(IniTest, SettingsReadWithDefaultsAndEmptyString) {
    struct Case {
        std::string section, key, expected;
    } cases[] = {
        {"Zeta", "a", "1"},           {"zeta", "B", "2"},       {"alpha", "key", "dflt"},
        {"alpha", "missing", "dflt"}, {"Missing", "b", "dflt"}, {"alpha", "num", "-42abc"},
    };
    // The key under alpha exists, but its value #EmptyString stands for empty, and an empty value
    // gives the default just as a missing one does.
    for (const Case& c : cases)
        EXPECT_EQ(ini.SettingLoad(c.section, c.key, "dflt", file), c.expected) << c.key;
    // The number comes back as text: the leading part of "-42abc" is kept, and the default 7
    // becomes "7".
    EXPECT_EQ(ini.SettingLoadLong("alpha", "Num", 7, file), "-42");
    EXPECT_EQ(ini.SettingLoadLong("alpha", "nothing", 7, file), "7");
    EXPECT_EQ(ini.SettingLoad("Zeta", "b", "dflt", LauncherFile("missing.ini")), "dflt");
}

TEST_F(IniTest, SettingSaveCreatesFileAndSectionAndKeepsTheRest) {
    const std::string fresh = LauncherFile("fresh.ini");
    // The three saves spell the section in three ways but end up in one section. The third finds
    // OpenArena without regard to case and changes its value, while the key keeps its first
    // spelling and its place.
    EXPECT_FALSE(ini.SettingSave("Selected", "OpenArena", "Yes", fresh));
    EXPECT_FALSE(ini.SettingSave("selected", "Empty", "", fresh));
    EXPECT_FALSE(ini.SettingSave("SELECTED", "openarena", "No", fresh));
    EXPECT_EQ(folder.read("fresh.ini"), "[Selected]\r\nOpenArena=No\r\nEmpty=#EmptyString\r\n");
    // An empty value is written as #EmptyString and so reads back as the default, not as empty
    // text.
    EXPECT_EQ(ini.SettingLoad("Selected", "Empty", "dflt", fresh), "dflt");

    // A new key goes at the end of its section, before the blank line and the next section.
    EXPECT_FALSE(ini.SettingSave("Zeta", "c", "3", file));
    std::vector<std::string> lines;
    ini.SectionLoad(lines, file, "Zeta");
    EXPECT_EQ(lines.back(), "c=3");
    // Lines outside the changed section stay where they were, even the one before any section.
    EXPECT_NE(folder.read("test.ini").find("orphan=before any section\r\n[Zeta]"),
              std::string::npos);
    EXPECT_EQ(ini.SettingLoad("alpha", "Num", "", file), "-42abc");

    // A folder that does not exist cannot hold the file: the failure is reported.
    EXPECT_TRUE(ini.SettingSave("S", "k", "v", LauncherFile("no\\such\\folder.ini")));
}

TEST_F(IniTest, WritingReplacesTheFileInOneStep) {
    // The write goes through a new file renamed over the old one: a reader that opened the
    // old file keeps the old text, and no temporary file is left behind.
    QFile before(folder.path("test.ini"));
    // Opened before the save, so this handle belongs to the old file and can show whether its
    // contents were touched.
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.SettingSave("Zeta", "b", "changed", file));
    EXPECT_EQ(before.readAll().toStdString(), kSample);
    EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("test.ini")});
}

// A file read in pieces comes back whole up to the limit, and one past it is refused.
TEST_F(IniTest, FilesUpToTheLimitAreReadWholeAndLargerOnesRefused) {
    std::string large = "[Big]\r\n";
    // The 4 stands for "k=" and the line end, two characters each; with them and the section line
    // the text is exactly as long as the limit.
    large += "k=" + std::string(IniFile::MaxFileSize - large.size() - 4, 'v') + "\r\n";
    ASSERT_EQ(large.size(), IniFile::MaxFileSize);
    folder.write("test.ini", large);
    EXPECT_EQ(IniFile::Load(file).Bytes(), large);
    // One byte more than the limit.
    folder.write("test.ini", large + "x");
    EXPECT_THROW(IniFile::Load(file), PlatformError);
}

TEST_F(IniTest, SectionWriteAndDelete) {
    // The new lines replace the whole section, so b, A and the line without an equals sign are
    // gone.
    EXPECT_FALSE(ini.SectionWrite(file, "ZETA", {"x=1", "y=2"}));
    std::vector<std::string> lines;
    ini.SectionLoad(lines, file, "Zeta");
    EXPECT_EQ(lines, (std::vector<std::string>{"x=1", "y=2"}));
    // A section that does not exist yet is added.
    EXPECT_FALSE(ini.SectionWrite(file, "New", {"k=v"}));
    EXPECT_EQ(ini.SettingLoad("New", "k", "", file), "v");

    // Here true means the section was removed, the reverse of what true means for SectionWrite.
    EXPECT_TRUE(ini.SectionDelete(file, "zeta"));
    std::vector<std::string> names;
    ini.SectionEnum(file, names);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "NotSelected", "New"}));
    EXPECT_TRUE(ini.SectionWrite(LauncherFile("no\\such\\folder.ini"), "S", {"k=v"}));
}

TEST_F(IniTest, BufferGrowsInStepsUntilTheSectionFits) {
    std::string text = "[Big]\r\n";
    std::vector<std::string> expected;
    // The entries come to 7590 characters without their ends: 10 of 9, 90 of 10 and 600 of 11.
    // That is more than one step of the buffer holds.
    for (int i = 0; i < 700; ++i) {
        expected.push_back("Game" + std::to_string(i) + "=Yes");
        text += expected.back() + "\r\n";
    }
    folder.write("big.ini", text);
    EXPECT_EQ(ini.BufferSize(), c_ini::BufferStep);
    std::vector<std::string> lines;
    ini.SectionLoad(lines, LauncherFile("big.ini"), "Big");
    EXPECT_EQ(lines, expected);
    // The size stays a whole number of steps, however often it has grown.
    EXPECT_EQ(ini.BufferSize() % c_ini::BufferStep, 0);
    EXPECT_GE(ini.BufferSize(), 2 * c_ini::BufferStep);
    const int32_t grown = ini.BufferSize();
    ini.SectionLoad(lines, file, "Zeta");
    EXPECT_EQ(ini.BufferSize(), grown) << "the buffer never shrinks";

    // A section of exactly the buffer size less two characters still asks for more room.
    c_ini edge;
    // The BufferStep - 3 characters and one to end the entry make the size less two. A fresh c_ini
    // is used because the fixture's buffer has already grown.
    const std::string entry(static_cast<size_t>(c_ini::BufferStep - 3), 'k');
    folder.write("edge.ini", "[E]\r\n" + entry + "\r\n");
    edge.SectionLoad(lines, LauncherFile("edge.ini"), "E");
    EXPECT_EQ(lines, std::vector<std::string>{entry});
    EXPECT_EQ(edge.BufferSize(), 2 * c_ini::BufferStep);
}

TEST(IniText, LinesOfAnyEndingAndBlanksOfEitherKind) {
    // The length of 32 keeps the zero byte after B=2 and what follows it. That byte ends a line as
    // LF does, so [Other] is seen as a section.
    const IniFile ini = IniFile::Parse(std::string("[Games]\nA\t=\t1\r\nB=2\0[Other] \r\nC=3", 32));
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"Games", "Other"}));
    EXPECT_EQ(ini.SectionLines("games"), (std::vector<std::string>{"A\t=\t1", "B=2"}));
    EXPECT_EQ(ini.Value("Games", "a"), "1");
    EXPECT_EQ(ini.Value("Other", "C"), "3");
    // Written back, each line ends in CR and LF, the last one too, while blanks inside the lines
    // stay as they were, even the one after [Other].
    EXPECT_EQ(ini.Bytes(), "[Games]\r\nA\t=\t1\r\nB=2\r\n[Other] \r\nC=3\r\n");
    EXPECT_TRUE(IniFile::Parse("").SectionNames().empty());
}
