/*
 * Checks the two decisions taken for each line of the update list: whether ParseLine accepts it as
 * an entry, and whether NewerVersion wants the file fetched and which version is then recorded.
 * Both are tables of cases run through one loop, so a new rule needs just a new row. The
 * registered versions come from a small map through a callback, which keeps the settings store out
 * of these tests.
 */
#include "updater/UpdateList.h"

#include "core/platform/PlatformError.h"

#include <gtest/gtest.h>

#include <map>

TEST(UpdateList, LineRules) {
    const std::string hash(64, 'A');
    struct Case {
        std::string line;
        bool taken;
        std::string name, version, description, sha256;
    };
    // An entry needs two commas: "a,b" is refused, while "a,b," is taken with an empty
    // description. Spaces around a field are dropped, a fifth field is ignored, and a fourth that
    // is no checksum is left empty without refusing the line. A checksum comes back in lower case.
    // Names that could lead out of the suite folder are refused in each spelling listed, also with
    // spaces around the "..", and so are wildcards, control characters and names that end at a
    // folder.
    const Case cases[] = {
        {"Playdeck.exe,3,Game launcher", true, "Playdeck.exe", "3", "Game launcher", ""},
        {"  Games.ini , 101 ,  Games list  ", true, "Games.ini", "101", "Games list", ""},
        {"a.txt,1,Text," + hash + ",extra", true, "a.txt", "1", "Text", std::string(64, 'a')},
        {"a.txt,1,Text,not-a-hash", true, "a.txt", "1", "Text", ""},
        {"images\\ButRound.bmp,2,Button", true, "images\\ButRound.bmp", "2", "Button", ""},
        {"'Playdeck.exe,3,Comment", false, "", "", "", ""},
        {"a,b", false, "", "", "", ""},
        {"abc", false, "", "", "", ""},
        {"a,b,", true, "a", "b", "", ""},
        {"", false, "", "", "", ""},
        {"..\\evil.exe,5,Up", false, "", "", "", ""},
        {"sub/../../evil.exe,5,Up", false, "", "", "", ""},
        {"sub\\ .. \\evil.exe,5,Up", false, "", "", "", ""},
        {"C:\\Windows\\evil.exe,5,Drive", false, "", "", "", ""},
        {"C:evil.exe,5,Drive", false, "", "", "", ""},
        {"\\evil.exe,5,Root", false, "", "", "", ""},
        {"/etc/passwd,5,Root", false, "", "", "", ""},
        {",5,No name", false, "", "", "", ""},
        {"*.exe,5,Wildcard", false, "", "", "", ""},
        {"a?.txt,5,Wildcard", false, "", "", "", ""},
        {".,5,The folder itself", false, "", "", "", ""},
        {"./.,5,The folder itself", false, "", "", "", ""},
        {"sub\\ . ,5,A folder", false, "", "", "", ""},
        {"./a.txt,5,Dot part first", true, "./a.txt", "5", "Dot part first", ""},
        {"a\tb,5,Control", false, "", "", "", ""},
        {"t/\t0,5,Control at a folder level's end", false, "", "", "", ""},
        {"t/0\t/x,5,Control at a folder level's end", false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const auto entry = UpdateList::ParseLine(c.line);
        // This has to be fatal: a line wrongly refused leaves no entry for the checks below.
        ASSERT_EQ(entry.has_value(), c.taken) << c.line;
        if (!entry)
            continue;
        EXPECT_EQ(entry->name, c.name);
        EXPECT_EQ(entry->version, c.version);
        EXPECT_EQ(entry->description, c.description);
        EXPECT_EQ(entry->sha256, c.sha256);
    }
}

TEST(UpdateList, NewerEntries) {
    struct Case {
        std::string name, version;
        std::map<std::string, std::string> registered; // keys of "Updater" / "Files"
        std::optional<int32_t> recorded;               // nothing: not fetched
    };
    // The listed version is compared before 100 is taken off: 101 against a registered 1 is newer
    // and is recorded as 101 - 100 = 1, so the next run finds the same again. The short name
    // counts only for an .exe, in either case of letters, and only if the full name is not
    // registered: with "FragWatch.exe" at 3, the 2 under "FragWatch" is not looked at. A
    // registered -1 keeps even a higher version out.
    const Case cases[] = {
        {"Playdeck.exe", "3", {{"Playdeck.exe", "2"}}, 3},
        {"Playdeck.exe", "2", {{"Playdeck.exe", "2"}}, std::nullopt},
        {"Playdeck.exe", "2", {{"Playdeck.exe", "3"}}, std::nullopt},
        // A program that registers itself under its name before the first ".".
        {"FragWatch.exe", "3", {{"FragWatch", "2"}}, 3},
        {"FragWatch.EXE", "3", {{"FragWatch", "2"}}, 3},
        {"FragWatch.exe", "3", {{"FragWatch.exe", "3"}, {"FragWatch", "2"}}, std::nullopt},
        {"Frag.Watch.exe", "3", {{"Frag", "2"}}, 3},
        {"FragWatch.txt", "3", {{"FragWatch", "2"}}, std::nullopt},
        // Never registered: only a version above 100 installs it, recorded less 100.
        {"Readme.txt", "5", {}, std::nullopt},
        {"Readme.txt", "105", {}, 5},
        {"Readme.txt", "100", {}, std::nullopt},
        {"Readme.txt", "101", {}, 1},
        // Compared as listed: a version above 100 comes on every run.
        {"Games.ini", "101", {{"Games.ini", "1"}}, 1},
        {"Games.ini", "101", {{"Games.ini", "101"}}, std::nullopt},
        {"Readme.txt", " 7 ", {{"Readme.txt", "6"}}, 7},
        {"Readme.txt", "5", {{"Readme.txt", "-1"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const UpdateEntry entry{c.name, c.version, "Description", {}};
        // A missing key reads as "0", and NewerVersion takes that for never registered: version 5
        // is then not fetched although 5 is above 0.
        const auto registered = [&c](const std::string& key) {
            const auto found = c.registered.find(key);
            return found == c.registered.end() ? std::string("0") : found->second;
        };
        EXPECT_EQ(UpdateList::NewerVersion(entry, registered), c.recorded)
            << c.name << "," << c.version;
    }
    // What is not a number is the run's error to report.
    const auto none = [](const std::string&) { return std::string("0"); };
    // "3x" is here because a parser that stops at the first odd character would take it for 3.
    for (const char* version : {"x", "", "3x"}) {
        try {
            UpdateList::NewerVersion(UpdateEntry{"a.txt", version, "", {}}, none);
            ADD_FAILURE() << "no error for version '" << version << "'";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), ErrNo::TypeMismatch) << version;
        }
    }
    // The registered side has to be a number too; garbled text there must not pass for "0".
    const auto garbled = [](const std::string&) { return std::string("two"); };
    EXPECT_THROW(UpdateList::NewerVersion(UpdateEntry{"a.txt", "3", "", {}}, garbled),
                 PlatformError);
}
