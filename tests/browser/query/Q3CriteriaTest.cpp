#include "browser/query/Q3Criteria.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace {
// Holds a text and the fields expected after parsing it; ping and in are numbers, as the criteria
// keep them, and subHeader shows the same values as text.
struct ParseCase {
    const char* text;
    const char* gameType;
    const char* name;
    int ping;
    int in;
    const char* mod;
    const char* map;
    const char* subHeader;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// Every case starts from the fields the default text gives, so a missing key shows
// that the field keeps its value.
class CriteriaParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CriteriaParse, FieldsAndSubHeader) {
    const ParseCase& c = GetParam();
    Q3Criteria criteria;
    criteria.Parse(Q3Criteria::kDefaultText);
    // The default text leaves the map at a lone star, which Map=Any gives as well. A different
    // start value tells a map that was set from one left alone.
    criteria.cMap = "Q3DM1*";
    criteria.Parse(c.text);
    EXPECT_EQ(criteria.cGametype, c.gameType);
    EXPECT_EQ(criteria.cName, c.name);
    EXPECT_EQ(criteria.cPing, c.ping);
    EXPECT_EQ(criteria.cIn, c.in);
    EXPECT_EQ(criteria.cMod, c.mod);
    EXPECT_EQ(criteria.cMap, c.map);
    EXPECT_EQ(criteria.SubHeaderText(), c.subHeader);
}

// Name and mod values gain a closing star unless they have one, so an empty name becomes a lone
// star, while the game type stays as typed. The relation sign does not matter: Ping=200 and
// Ping>200 both set 200. Halves round to the even number, which turns 99.5 into 100 and 98.5 into
// 98, and a value that is no number gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, CriteriaParse,
    ::testing::Values(
        ParseCase{Q3Criteria::kDefaultText, "CTF", "*", 1500, 0, "None*", "*",
                  "*\\1500\\0\\None*\\*"},
        ParseCase{"GameType=any,Map=Any", "*", "*", 1500, 0, "None*", "*", "*\\1500\\0\\None*\\*"},
        ParseCase{"gametype=ctf,MAP=Any", "ctf", "*", 1500, 0, "None*", "*",
                  "*\\1500\\0\\None*\\*"},
        ParseCase{"Name=Clan", "CTF", "Clan*", 1500, 0, "None*", "Q3DM1*",
                  "Clan*\\1500\\0\\None*\\Q3DM1*"},
        ParseCase{"Name=Clan*", "CTF", "Clan*", 1500, 0, "None*", "Q3DM1*",
                  "Clan*\\1500\\0\\None*\\Q3DM1*"},
        ParseCase{"Name=", "CTF", "*", 1500, 0, "None*", "Q3DM1*", "*\\1500\\0\\None*\\Q3DM1*"},
        ParseCase{"Ping<abc", "CTF", "*", 0, 0, "None*", "Q3DM1*", "*\\0\\0\\None*\\Q3DM1*"},
        ParseCase{"Ping<99.5", "CTF", "*", 100, 0, "None*", "Q3DM1*", "*\\100\\0\\None*\\Q3DM1*"},
        ParseCase{"Ping<98.5", "CTF", "*", 98, 0, "None*", "Q3DM1*", "*\\98\\0\\None*\\Q3DM1*"},
        ParseCase{"Ping=200", "CTF", "*", 200, 0, "None*", "Q3DM1*", "*\\200\\0\\None*\\Q3DM1*"},
        ParseCase{"Ping>200,In<3", "CTF", "*", 200, 3, "None*", "Q3DM1*",
                  "*\\200\\3\\None*\\Q3DM1*"},
        // Beyond 16 bits the bounds are held at the ends of the range, never wrapped.
        ParseCase{"Ping<70000,In>-99999", "CTF", "*", 32767, -32768, "None*", "Q3DM1*",
                  "*\\32767\\-32768\\None*\\Q3DM1*"},
        ParseCase{"  In>5  ", "CTF", "*", 1500, 5, "None*", "Q3DM1*", "*\\1500\\5\\None*\\Q3DM1*"},
        // A blank between key and relation makes the key "In ", which is no key.
        ParseCase{"In >5", "CTF", "*", 1500, 0, "None*", "Q3DM1*", "*\\1500\\0\\None*\\Q3DM1*"},
        // The value is taken as it stands, up to a second "=".
        ParseCase{"Name= Clan=x,Mod=OSP", "CTF", " Clan*", 1500, 0, "OSP*", "Q3DM1*",
                  " Clan*\\1500\\0\\OSP*\\Q3DM1*"},
        ParseCase{",,Map,Colour=red,Map=q3dm*", "CTF", "*", 1500, 0, "None*", "q3dm*",
                  "*\\1500\\0\\None*\\q3dm*"},
        ParseCase{"", "CTF", "*", 1500, 0, "None*", "Q3DM1*", "*\\1500\\0\\None*\\Q3DM1*"}));

TEST(CriteriaText, WrittenFormsReadBack) {
    EXPECT_EQ(Q3Criteria::WrittenForm("", "a", "1", "2", "b", "c"),
              "GameType=,Name=a,Ping<1,In>2,Mod=b,Map=c");
    // The sub-header has five fields and no game type, so the type is handed over separately and
    // put in front.
    EXPECT_EQ(Q3Criteria::FromSubHeader("CTF", "*\\1500\\0\\None*\\*"),
              "GameType=CTF,Name=*,Ping<1500,In>0,Mod=None*,Map=*");
    // Fewer fields than columns: the missing ones are empty, and read as "any".
    const std::string shortEdit = Q3Criteria::FromSubHeader("FFA", "Clan\\200");
    EXPECT_EQ(shortEdit, "GameType=FFA,Name=Clan,Ping<200,In>,Mod=,Map=");
    Q3Criteria criteria;
    criteria.Parse(shortEdit);
    // Reading the short form back fills the gaps: the empty In becomes 0, and the empty mod and
    // map become stars that accept anything.
    EXPECT_EQ(criteria.SubHeaderText(), "Clan*\\200\\0\\*\\*");
    EXPECT_EQ(Q3Criteria::FromSubHeader("*", ""), "GameType=*,Name=,Ping<,In>,Mod=,Map=");
}

// A server as the saved table would hold it.
Q3::ServerRecord server(const char* type, const char* name, const char* ping, const char* players,
                        const char* mod, const char* map) {
    Q3::SavedRow r;
    r[Q3::pGameType] = type;
    r[Q3::pName] = name;
    r[Q3::pPing] = ping;
    r[Q3::pPlayerCount] = players;
    r[Q3::pMod] = mod;
    r[Q3::pMap] = map;
    return Q3::FromSavedRow(r);
}

TEST(CriteriaMatch, EachCriterionCanFail) {
    Q3Criteria c;
    c.Parse(Q3Criteria::kDefaultText);
    // The bound belongs to the range although the text says Ping<1500: 1500 passes and 1501 fails.
    // The next records break one further criterion at a time.
    EXPECT_TRUE(c.Matches(server("CTF", "Any", "1500", "0", "None", "q3ctf1")));
    EXPECT_FALSE(c.Matches(server("CTF", "Any", "1501", "0", "None", "q3ctf1")));
    EXPECT_FALSE(c.Matches(server("CTF", "Any", "20", "0", "OSP", "q3ctf1")));
    EXPECT_FALSE(c.Matches(server("FFA", "Any", "20", "0", "None", "q3ctf1")));
    EXPECT_TRUE(c.Matches(server("ctf", "Any", "20", "0", "none", "q3ctf1")));

    // No ping is named here, so the 1500 of the default text still applies. In>4 accepts four
    // players and refuses three, and the colour code in the name has to be present in the server's
    // name.
    c.Parse("GameType=*,Name=^1Clan,In>4,Map=q3dm#,Mod=Any");
    EXPECT_TRUE(c.Matches(server("FFA", "^1Clan server", "20", "4", "OSP", "q3dm7")));
    EXPECT_FALSE(c.Matches(server("FFA", "^1Clan server", "20", "3", "OSP", "q3dm7")));
    EXPECT_FALSE(c.Matches(server("FFA", "Clan server", "20", "4", "OSP", "q3dm7")));
    EXPECT_FALSE(c.Matches(server("FFA", "^1Clan server", "20", "4", "OSP", "q3ctf1")));

    // Empty ping and player count read as 0 and so meet both bounds of 0. Game type and mod still
    // accept anything from the parse before.
    c.Parse("Ping<0,In>0,Name=*,Map=*");
    EXPECT_TRUE(c.Matches(server("FFA", "", "", "", "", "")));
}

// The countries: a list of codes in any case and with any separator; a text without them
// (as stored before there were countries) means any, and the written forms carry them.
TEST(CriteriaCountry, ListsReadWriteAndMatch) {
    struct Case {
        const char* text;
        const char* codes;
    };
    for (const Case& c :
         {Case{Q3Criteria::kDefaultText, "*"}, Case{"Country=de", "DE"},
          Case{"Country= de, ", "DE"}, Case{"Country=Any", "*"}, Case{"Country=", "*"},
          Case{"Country=*", "*"}, Case{"Country=de fr;NL/x Germany", "DE FR NL"},
          Case{"Country=Germany", "*"}}) {
        Q3Criteria criteria;
        criteria.Parse("Country=US");
        criteria.Parse(c.text);
        EXPECT_EQ(criteria.cCountry, c.codes) << c.text;
    }
    // "Country=de, fr" splits at the comma: "fr" is an item without "=".
    Q3Criteria two;
    two.Parse("GameType=*,Mod=Any,Country=de, fr");
    EXPECT_EQ(two.cCountry, "DE");
    EXPECT_EQ(two.CountryText(), "DE");

    EXPECT_EQ(Q3Criteria::WrittenForm("CTF", "*", "1", "0", "*", "*", "Any"),
              "GameType=CTF,Name=*,Ping<1,In>0,Mod=*,Map=*");
    EXPECT_EQ(Q3Criteria::WrittenForm("CTF", "*", "1", "0", "*", "*", "de nl"),
              "GameType=CTF,Name=*,Ping<1,In>0,Mod=*,Map=*,Country=de nl");
    // A sub-header edit keeps the countries, which the sub-header does not show.
    Q3Criteria kept;
    kept.Parse(Q3Criteria::FromSubHeader("*", "*\\0\\0\\*\\*", "DE NL"));
    EXPECT_EQ(kept.cCountry, "DE NL");
    kept.Parse(Q3Criteria::FromSubHeader("*", "*\\0\\0\\*\\*", kept.cCountry));
    EXPECT_EQ(kept.cCountry, "DE NL");
    EXPECT_EQ(kept.CountryText(), "DE NL");
    kept.Parse(Q3Criteria::FromSubHeader("*", "*\\0\\0\\*\\*", "*"));
    EXPECT_EQ(kept.CountryText(), "Any");

    Q3Criteria c;
    c.Parse("GameType=*,Name=*,Ping<0,In>0,Mod=Any,Map=*,Country=DE NL");
    Q3::ServerRecord placed = server("CTF", "a", "20", "0", "None", "q3ctf1");
    for (const auto& [country, passes] :
         {std::pair{"DE", true}, std::pair{"NL", true}, std::pair{"US", false},
          std::pair{"", false}, std::pair{"D", false}, std::pair{"E N", false}}) {
        placed.country = country;
        EXPECT_EQ(c.Matches(placed), passes) << country;
    }
    c.Parse("GameType=*,Name=*,Ping<0,In>0,Mod=Any,Map=*");
    placed.country = "";
    EXPECT_TRUE(c.Matches(placed));
}

// A game's own base folder is no mod: OpenArena's servers meet "Mod=None", and criteria
// that name the folder itself still find them.
TEST(CriteriaMatch, BaseFolderCountsAsNoMod) {
    struct Case {
        const char* mod;    // of the criteria text
        const char* server; // the server's mod
        bool meets;
    };
    // A base folder is tried under its own name and as None, which is why No* finds baseoa. It
    // does not work backwards: a server whose mod is None is not found by baseoa.
    const Case cases[] = {
        {"None", "baseoa", true}, {"None", "BaseOA", true},   {"None", "q3ut4", true},
        {"None", "osp", false},   {"baseoa", "baseoa", true}, {"baseoa", "None", false},
        {"No*", "baseoa", true},  {"OSP", "baseoa", false},   {"Any", "cpma", true},
    };
    Q3Criteria c;
    // The default text is not parsed here, so name, ping, players and map rest on the values a new
    // criteria object starts with. Those must accept the sample server for the mod alone to
    // decide.
    for (const Case& k : cases) {
        c.Parse(std::string("GameType=CTF,Mod=") + k.mod);
        EXPECT_EQ(c.Matches(server("CTF", "Any", "20", "0", k.server, "oa_ctf2")), k.meets)
            << k.mod << " " << k.server;
        // Asks the mod check directly, and it has to agree with the verdict on the whole record.
        EXPECT_EQ(ModMatches(k.server, c.cMod), k.meets || std::string(k.mod) == "Any");
    }
}

// The search looks for a part of the name as it was sent, colour codes included. BIG^7g is
// therefore found and BigGun is not, though the player reads as BigGun on screen.
TEST(CriteriaMatch, PlayerSearchIgnoresCaseAndNeverFindsAnEmptyName) {
    const std::string lines = "3 50 \"^1Big^7Gun\"\n0 0 \"Sarge\"\n";
    EXPECT_TRUE(HasPlayer(lines, "sarge"));
    EXPECT_TRUE(HasPlayer(lines, "BIG^7g"));
    EXPECT_FALSE(HasPlayer(lines, "BigGun"));
    EXPECT_FALSE(HasPlayer(lines, ""));
    EXPECT_FALSE(HasPlayer("", "x"));
}
} // namespace
