/*
 * Checks how registry values are looked up in the text files a Wine prefix keeps. c_Reg is given a
 * folder, or uses the current prefix, picks the file by root key and returns a value as 8-bit
 * text, with an empty string when nothing is found. The tests run it on a fixture, on files
 * replaced between calls and on small hand-written files; the last one calls FindRegistryValue
 * directly to see a value's type and raw bytes.
 */
#include "core/c_Reg.h"
#include "tests/TestSupport.h"

#include "core/platform/DosPath.h"
#include "core/platform/WineRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
constexpr uint32_t HKLM = c_Reg::HKEY_LOCAL_MACHINE;
const std::string Q3 = "SOFTWARE\\Id\\Quake III Arena";
const std::string Uninstall =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quake III Arena Point Release "
    "(1.32)";

// c_Reg takes the folder, not the file, so the fixture's name is cut off.
QString fixtureFolder() {
    return QFileInfo(fixturePath(QStringLiteral("wine/system.reg"))).absolutePath();
}
} // namespace

TEST(Registry, ReadsTextValuesOfTheMachineTree) {
    const c_Reg reg(fixtureFolder());
    struct Case {
        std::string key, value, expected;
    };
    // Keys and names match without regard to case. 254 characters come back whole, but Len255
    // reads as empty. The last three keys are a shortened name, a child and a parent of the real
    // one, none of which may match it.
    const Case cases[] = {
        {Q3, "INSTALLEXEPATH", "C:\\Program Files\\Quake III Arena\\quake3.exe"},
        {"software\\ID\\quake iii arena", "installexepath",
         "C:\\Program Files\\Quake III Arena\\quake3.exe"},
        {Q3, "Quoted", "say \"hi\"\nnext"},
        {Q3, "Accent", "caf\xE9 \x80 ?"}, // the 8-bit code page; what it lacks reads as "?"
        {Q3, "", "default text"},
        {Q3, "Expand", "%ProgramFiles%\\Id"},
        {Q3, "Count", "\x1e"}, // bytes of the number up to the first zero byte
        {Q3, "Blob", "AB"},
        {Q3, "Bracket", "a]b"},
        {Q3, "Len254", std::string(254, 'a')},
        {Q3, "Len255", ""},
        {Q3, "Missing", ""},
        {Uninstall, "DisplayName", "Quake III Arena Point Release 1.32"},
        {Uninstall, "Multi", "ab"},
        {Uninstall, "Empty", ""},
        {"Software\\Odd]Key", "Name", "odd"},
        {"SOFTWARE\\Id\\Quake III", "INSTALLEXEPATH", ""},
        {"SOFTWARE\\Id\\Quake III Arena\\Sub", "INSTALLEXEPATH", ""},
        {"SOFTWARE\\Id", "INSTALLEXEPATH", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reg.sGetValue(c.key, c.value, HKLM), c.expected) << c.key << " / " << c.value;
    // Other trees are other files, missing here.
    EXPECT_EQ(reg.sGetValue(Q3, "INSTALLEXEPATH", c_Reg::HKEY_CURRENT_USER), "");
    // A root key given as a bare number is accepted too and also yields an empty text.
    EXPECT_EQ(reg.sGetValue(Q3, "INSTALLEXEPATH", 0x80000003u), "");
}

TEST(Registry, FollowsThePrefixInUseAndItsFiles) {
    const QString prefix = WinePrefix();
    QDir().mkpath(prefix);
    QFile::remove(prefix + QStringLiteral("/system.reg"));
    // One object is used through all three states, no file, the fixture and a replaced file, so it
    // must not hold on to an earlier answer.
    c_Reg reg;
    EXPECT_EQ(reg.sGetValue(Q3, "INSTALLEXEPATH", HKLM), "");
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("wine/system.reg")),
                            prefix + QStringLiteral("/system.reg")));
    EXPECT_EQ(reg.sGetValue(Q3, "INSTALLEXEPATH", HKLM),
              "C:\\Program Files\\Quake III Arena\\quake3.exe");
    // A changed file is read as it is now.
    writeBytes(prefix + QStringLiteral("/system.reg"),
               "WINE REGISTRY Version 2\n[Software\\\\Id\\\\Quake III Arena] 1\n"
               "\"INSTALLEXEPATH\"=\"D:\\\\q3\\\\quake3.exe\"\n");
    // The file doubles its backslashes; the value comes back with single ones.
    EXPECT_EQ(reg.sGetValue(Q3, "INSTALLEXEPATH", HKLM), "D:\\q3\\quake3.exe");
    // The prefix is shared by the whole test program, so the file must not stay for other tests.
    QFile::remove(prefix + QStringLiteral("/system.reg"));
}

TEST(Registry, OtherTreesAndTheThirtyTwoBitView) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeBytes(dir.filePath(QStringLiteral("system.reg")),
               "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
               "[Software\\\\Id\\\\Quake III Arena] 1\n\"INSTALLEXEPATH\"=\"64-bit view\"\n"
               "[Software\\\\Wow6432Node\\\\Id\\\\Quake III Arena] 1\n"
               "\"INSTALLEXEPATH\"=\"32-bit view\"\n"
               "[Software\\\\Only64] 1\n\"Name\"=\"plain\"\n"
               "[Software\\\\Classes\\\\.pk3] 1\n@=\"machine\"\n");
    writeBytes(dir.filePath(QStringLiteral("user.reg")),
               "WINE REGISTRY Version 2\r\n[Software\\\\Wine] 1\r\n\"Version\"=\"win98\"\r\n");
    const c_Reg reg(dir.path());
    // Both views hold this key, and the one under Wow6432Node wins although the caller asked for
    // the plain path.
    EXPECT_EQ(reg.sGetValue(Q3, "INSTALLEXEPATH", HKLM), "32-bit view");
    // There is no Wow6432Node copy of this key, so the lookup falls back to the plain one.
    EXPECT_EQ(reg.sGetValue("Software\\Only64", "Name", HKLM), "plain");
    // This tree comes from user.reg, whose lines end in CR LF; the CR must not become part of the
    // key or value.
    EXPECT_EQ(reg.sGetValue("Software\\Wine", "Version", c_Reg::HKEY_CURRENT_USER), "win98");
    // Classes are looked up under Software\Classes of the machine tree, and an empty name asks for
    // the default value, written as "@".
    EXPECT_EQ(reg.sGetValue(".pk3", "", c_Reg::HKEY_CLASSES_ROOT), "machine");

    // Not a registry file at all.
    writeBytes(dir.filePath(QStringLiteral("system.reg")),
               "REGEDIT4\n[Software\\\\Only64]\n\"Name\"=\"plain\"\n");
    // The key and value are there, but the first line is not Wine's header, so nothing is read.
    EXPECT_EQ(reg.sGetValue("Software\\Only64", "Name", HKLM), "");
}

TEST(Registry, AHexContinuationStopsAtTheNextKey) {
    // The value in A ends in a comma and a backslash as if more bytes followed, but the next line
    // opens key B. Were it joined, B would vanish along with its value.
    const std::string text =
        "WINE REGISTRY Version 2\n[A] 1\n\"x\"=hex:01,\\\n[B] 1\n\"x\"=dword:5\n"
        "[C] 1\n\"y\"=hex:02,\\\n  03\n\"z\"=\"after\"\n";
    const RegistryLookup a = FindRegistryValue(text, QStringLiteral("A"), QStringLiteral("x"));
    ASSERT_TRUE(a.value.has_value());
    // Type 3 is binary, which a plain "hex:" stands for.
    EXPECT_EQ(a.value->type, 3u);
    EXPECT_EQ(a.value->data, "\x01");
    const RegistryLookup b = FindRegistryValue(text, QStringLiteral("B"), QStringLiteral("x"));
    ASSERT_TRUE(b.value.has_value());
    // The number 5 is stored as four bytes, lowest first; the length is given because three of
    // them are zero.
    EXPECT_EQ(b.value->data, std::string("\x05\0\0\0", 4));
    // A real continuation still joins its lines.
    const RegistryLookup y = FindRegistryValue(text, QStringLiteral("C"), QStringLiteral("y"));
    ASSERT_TRUE(y.value.has_value());
    EXPECT_EQ(y.value->data, "\x02\x03");
    // The value after the continued one is still found, so joining takes no more lines than it
    // should.
    EXPECT_TRUE(FindRegistryValue(text, QStringLiteral("C"), QStringLiteral("z")).value);
}
