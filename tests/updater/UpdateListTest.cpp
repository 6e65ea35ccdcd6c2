#include "UpdateList.h"

#include <gtest/gtest.h>

TEST(UpdateList, LineRules) {
    const std::string hash(64, 'A');
    struct Case {
        std::string line;
        bool taken;
        std::string name, version, description, sha256;
    };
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
        {"a\tb,5,Control", false, "", "", "", ""},
        {"t/\t0,5,Control at a folder level's end", false, "", "", "", ""},
        {"t/0\t/x,5,Control at a folder level's end", false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const auto entry = UpdateList::ParseLine(c.line);
        ASSERT_EQ(entry.has_value(), c.taken) << c.line;
        if (!entry)
            continue;
        EXPECT_EQ(entry->name, c.name);
        EXPECT_EQ(entry->version, c.version);
        EXPECT_EQ(entry->description, c.description);
        EXPECT_EQ(entry->sha256, c.sha256);
    }
}
