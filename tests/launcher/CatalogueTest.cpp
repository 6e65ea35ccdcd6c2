/*
 * Checks how the launcher reads its catalogue of categories and games. The two parse functions
 * turn a single line into an entry or into nothing; LoadCatalogue fills the global CategoryList
 * and GameList from Games.ini and reports a failure in one message. ApplySelections then marks
 * games from Playdeck.ini, so it has to run after the load, when the entries it marks exist. Tests
 * that load files use a scratch folder and scripted dialogs.
 */
#include "launcher/Catalogue.h"
#include "tests/launcher/LauncherFixture.h"

#include <gtest/gtest.h>

namespace {
struct CatalogueTest : ::testing::Test {
    ScratchLauncherFolder folder;
    ScriptedDialogs dialogs;
    // The two lists are global and outlive the fixture; entries left in them would be seen by the
    // next test.
    void TearDown() override {
        CategoryList.clear();
        GameList.clear();
    }
};
} // namespace

TEST(CatalogueLines, CategoryLines) {
    // The name runs to the equals sign, the number to the next comma, and the rest is the
    // description, further commas included. The number may have blanks, a fraction or the &H form,
    // but must fit 16 bits: 32767 passes and 32768 refuses the line. A comma before the equals
    // sign refuses it too.
    struct Case {
        std::string line;
        bool ok;
        std::string name;
        int number;
        std::string description;
    } cases[] = {
        {"Action=1,Shooters, fast ones", true, "Action", 1, "Shooters, fast ones"},
        {"Other= 9 ,", true, "Other", 9, ""},
        {"Half=2.5,even", true, "Half", 2, "even"},
        {"Hex=&H10,x", true, "Hex", 16, "x"},
        {"Low=-32768,x", true, "Low", -32768, "x"},
        {"High=32767,x", true, "High", 32767, "x"},
        {"Over=32768,x", false, "", 0, ""}, // never wraps to -32768
        {"Under=-32769,x", false, "", 0, ""},
        {"Word=one,x", false, "", 0, ""},
        {"NoComma=1", false, "", 0, ""},
        {"Comma,first=1", false, "", 0, ""},
        {"no equals, at all", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        const auto entry = ParseCategoryLine(c.line);
        ASSERT_EQ(entry.has_value(), c.ok) << c.line;
        // A refused line has no entry, so the checks below must not touch it.
        if (!c.ok)
            continue;
        EXPECT_EQ(entry->Name, c.name);
        EXPECT_EQ(entry->Number, c.number) << c.line;
        EXPECT_EQ(entry->Description, c.description);
    }
}

TEST(CatalogueLines, GameLines) {
    // A game line needs three commas after the equals sign: "G=1,K,V" is refused, while "G=1,K,V,"
    // has an empty command. Blanks around the texts are kept, though the category is read through
    // them.
    struct Case {
        std::string line;
        bool ok;
        std::string name, regKey, regValue, command;
        int category;
    } cases[] = {
        {"Open Arena=1,Software\\OA,Path,~3openarena +set fs_game x", true, "Open Arena",
         "Software\\OA", "Path", "~3openarena +set fs_game x", 1},
        // Everything after a fifth comma, and after the fourth field's own comma, is gone.
        {"G=1,K,V,~3prog a,b,c", true, "G", "K", "V", "~3prog a", 1},
        {" Blank = 2 , K , V , cmd ", true, " Blank ", " K ", " V ", " cmd ", 2},
        {"G=1,K,V", false, "", "", "", "", 0},
        {"G=1,K,V,", true, "G", "K", "V", "", 1},
        {"NoEquals,K,V,C", false, "", "", "", "", 0},
        {"G,x=1,K,V,C", false, "", "", "", "", 0},
        {"G=99999,K,V,C", false, "", "", "", "", 0},
        {"G=abc,K,V,C", false, "", "", "", "", 0},
    };
    for (const Case& c : cases) {
        const auto entry = ParseGameLine(c.line);
        ASSERT_EQ(entry.has_value(), c.ok) << c.line;
        if (!c.ok)
            continue;
        EXPECT_EQ(entry->Name, c.name);
        EXPECT_EQ(entry->Category, c.category);
        EXPECT_EQ(entry->RegKey, c.regKey);
        EXPECT_EQ(entry->RegValue, c.regValue);
        EXPECT_EQ(entry->Command, c.command);
        // Parsing leaves the mark off; ApplySelections sets it later.
        EXPECT_FALSE(entry->Selected);
    }
}

TEST_F(CatalogueTest, LoadsBothSectionsSkippingBadLines) {
    // The file name differs in case from the Games.ini used elsewhere and must still be found. One
    // category line and two game lines are bad: "Too" has too few fields and 70000 does not fit
    // the category. They are dropped without a message.
    folder.write("games.INI", "[Categories]\r\nAction=1,Fast, loud\r\nbroken line\r\n"
                              "Other=9,Everything else\r\n"
                              "[Games]\r\nQuake=1,K,V,quake.exe\r\nToo=1,few\r\n"
                              "Site=9,,,~1example.org\r\nWrap=70000,K,V,C\r\n");
    ASSERT_TRUE(LoadCatalogue());
    ASSERT_EQ(CategoryList.size(), 2u);
    EXPECT_EQ(CategoryList[0].Description, "Fast, loud");
    EXPECT_EQ(CategoryList[1].Name, "Other");
    ASSERT_EQ(GameList.size(), 2u);
    EXPECT_EQ(GameList[0].Command, "quake.exe");
    // This is the Site line, whose empty second and third fields do not make it a bad one.
    EXPECT_EQ(GameList[1].Category, 9);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(CatalogueTest, MissingFileOrEmptySectionsAreReported) {
    const std::string texts[] = {
        "",                                                          // no file at all
        "[Categories]\r\nA=1,x\r\n",                                 // no games
        "[Games]\r\nG=1,K,V,C\r\n",                                  // no categories
        "[Categories]\r\nnothing valid\r\n[Games]\r\nG=1,K,V,C\r\n", // only bad lines
    };
    for (const std::string& text : texts) {
        // The first round writes nothing and so runs without a file; it has to come first, as
        // later rounds leave one behind.
        if (!text.empty())
            folder.write("Games.ini", text);
        // Cleared in each round, so that the count of one below belongs to this text alone.
        dialogs.messages.clear();
        EXPECT_FALSE(LoadCatalogue()) << text;
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "Error Reading .INI file:Games.ini");
        EXPECT_EQ(dialogs.messages[0].title, "Play Deck");
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Critical);
    }
}

TEST_F(CatalogueTest, HostileCatalogueNeitherCrashesNorHangs) {
    std::string text = "[Categories]\r\nA=1," + std::string(3'000'000, 'd') + "\r\n";
    // The length is given because the literal starts with a zero byte, where a string made without
    // it would end at once.
    text += std::string("\x00\xff\x01=\x02,\r\n", 8);
    text += "[Games]\r\n";
    // Each command ends in 0 to 6 bytes of 0xFE, a value that does not occur in UTF-8.
    for (int i = 0; i < 20'000; ++i)
        text += "G" + std::to_string(i) + "=1,K,V,C" + std::string(i % 7, '\xfe') + "\r\n";
    text += std::string("\x00=1,\x00,\x00,\x00\r\n", 12);
    text += "Long=1,K,V," + std::string(2'000'000, 'x');
    folder.write("Games.ini", text);
    ASSERT_TRUE(LoadCatalogue());
    EXPECT_EQ(CategoryList[0].Description.size(), 3'000'000u);
    // The 20,000 numbered games and the long one; the line of zero bytes adds no game.
    EXPECT_EQ(GameList.size(), 20'001u);
    EXPECT_EQ(GameList.back().Command.size(), 2'000'000u);

    // Beyond the size limit the file is refused as a whole.
    folder.write("Games.ini", "[Categories]\r\nA=1,x\r\n[Games]\r\nG=1,K,V,C\r\n;" +
                                  std::string(17 * 1024 * 1024, 'z'));
    // The file holds a good category and a good game, so its size is what makes the load fail.
    EXPECT_FALSE(LoadCatalogue());
}

TEST_F(CatalogueTest, SelectionsMarkByTheLastThreeCharacters) {
    folder.write("Games.ini", "[Categories]\r\nA=1,x\r\n[Games]\r\nOpenArena=1,K,V,C\r\n"
                              "Quake=1,K,V,C\r\nX=1,K,V,C\r\nEarlier=1,K,V,C\r\nZ=1,K,V,C\r\n");
    ASSERT_TRUE(LoadCatalogue());
    ApplySelections(); // no Playdeck.ini: nothing happens
    for (const GameEntry& game : GameList)
        EXPECT_FALSE(game.Selected);

    GameList[3].Selected = true; // chosen earlier in the same run
    // The file name, the section and the keys differ in case from what the launcher looks for, and
    // still match. The last line names no game and has no effect.
    folder.write("PLAYDECK.ini", "[selected]\r\nopenarena=yEs\r\nQuake=No\r\nX=Yes\r\n"
                                 "Earlier=No\r\nZ=maybe yes\r\nnoequalsYES\r\n");
    ApplySelections();
    EXPECT_TRUE(GameList[0].Selected);  // "yEs" in any case, name without case
    EXPECT_FALSE(GameList[1].Selected); // "No"
    EXPECT_FALSE(GameList[2].Selected); // "X=Yes" has only five characters
    EXPECT_TRUE(GameList[3].Selected);  // "No" never clears
    EXPECT_TRUE(GameList[4].Selected);  // only the last three characters count
}
