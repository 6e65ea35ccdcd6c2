// The user's lists kept in the settings: favourites, recent servers and friends, read
// back across a restart, with damaged or hostile entries refused one by one.
#include "browser/query/Q3Protocol.h"
#include "browser/query/ServerRecord.h"
#include "browser/servers/FavouriteServers.h"
#include "browser/servers/FriendNames.h"
#include "browser/servers/FriendWatch.h"
#include "browser/servers/RecentServers.h"
#include "browser/servers/SavedList.h"
#include "core/SettingKeys.h"
#include "core/platform/SettingsStore.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {
// QSettings is opened here only to learn where the user's ini file lies; removing that file
// empties all the lists at once. The organisation and application names must stay those the lists
// are saved under, or entries of one test would be read by the next.
void clearStore() {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("FragSuite"),
                    QStringLiteral("FragWatch"));
    QFile::remove(store.fileName());
}

// Gives an empty string for text that is no address, so the tests below pass only valid ones.
std::string record(const std::string& address) {
    return Q3::AddressRecord(address);
}

// Clears before each test, so that leftovers of an aborted run don't count, and again afterwards.
class SavedLists : public ::testing::Test {
protected:
    void SetUp() override { clearStore(); }
    void TearDown() override { clearStore(); }
};
} // namespace

TEST(ServerAddress, OnlyAWholeAddressAndPortIsAServer) {
    const std::pair<const char*, bool> cases[] = {
        {"127.0.3.1:27960", true},
        {"10.0.0.1:1", true},
        {"127.0.3.1", false},
        {"127.0.3.1:0", false},
        {"127.0.3.1:65536", false},
        {"127.0.3.1:027960", false},
        {"127.0.3.1:27960x", false},
        {" 127.0.3.1:27960", false},
        {"127.0.03.1:27960", false},
        {"256.0.0.1:27960", false},
        {"0.0.0.0:27960", false},
        {"224.0.0.1:27960", false},
        {"host.example:27960", false},
        {"", false},
        {":", false},
    };
    for (const auto& [text, valid] : cases) {
        const std::string r = Q3::AddressRecord(text);
        EXPECT_EQ(!r.empty(), valid) << text;
        if (valid) {
            EXPECT_EQ(Q3::AddressText(r), text);
        }
    }
}

TEST_F(SavedLists, AreReadBackAsTheyWereLeft) {
    {
        // These lists go out of scope before the second set is loaded, so what is compared below
        // can only have come through the settings.
        FavouriteServers favourites;
        ASSERT_TRUE(favourites.Add(record("127.0.3.1:27960"), "^1Red ^7Base"));
        ASSERT_TRUE(favourites.Add(record("127.0.3.2:27961"), "Second\\with a backslash"));
        // The address alone decides what is a duplicate. The new name is dropped with it: entry 0
        // is still "^1Red ^7Base" after the restart.
        EXPECT_FALSE(favourites.Add(record("127.0.3.1:27960"), "again"));
        ASSERT_TRUE(favourites.Add(record("[::1]:27962"), "Six"));
        RecentServers recent;
        // The later call ends up in front, so "First" is read back at index 0.
        recent.Record(record("127.0.3.2:27961"), "Second", "2026-01-02 10:00:00");
        recent.Record(record("127.0.3.1:27960"), "First", "2026-01-02 11:00:00");
        FriendNames friends;
        // An empty string means the name was added, any other is the reason for refusing it.
        // Blanks around the name are cut off but colour codes are kept, hence "^1Sarge" below.
        EXPECT_EQ(friends.Add("  ^1Sarge  "), "");
        EXPECT_NE(friends.Add("SARGE"), "") << "the same name without colours and case";
        EXPECT_EQ(friends.Add("Grunt"), "");
    }
    std::vector<std::string> refused;
    FavouriteServers favourites;
    favourites.Load(refused);
    RecentServers recent;
    recent.Load(refused);
    FriendNames friends;
    friends.Load(refused);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(refused.empty()) << refused.front();
    ASSERT_EQ(favourites.Entries().size(), 3u);
    EXPECT_EQ(favourites.Entries()[0].name, "^1Red ^7Base");
    EXPECT_EQ(favourites.Entries()[1].name, "Second\\with a backslash");
    EXPECT_TRUE(favourites.Contains(record("127.0.3.2:27961")));
    EXPECT_TRUE(favourites.Contains(record("[::1]:27962")));
    ASSERT_EQ(recent.Entries().size(), 2u);
    EXPECT_EQ(recent.Entries()[0].name, "First");
    EXPECT_EQ(recent.Entries()[0].time, "2026-01-02 11:00:00");
    EXPECT_EQ(friends.Names(), (std::vector<std::string>{"^1Sarge", "Grunt"}));
    // Keys count from 1, and a value is the address, a backslash and the name. The first backslash
    // ends the address, so later ones belong to the name, as in the second favourite.
    EXPECT_EQ(ReadSetting(Setting::kFavourites, "1"), "127.0.3.1:27960\\^1Red ^7Base");
    EXPECT_EQ(ReadSetting(Setting::kFavourites, "3"), "[::1]:27962\\Six");
}

TEST_F(SavedLists, DamagedOrHostileEntriesAreRefusedOneByOne) {
    const std::string longName(300, 'n');
    // Entries 1, 8 and 10 survive. Number 5 repeats the address of 1 and number 6 has too long a
    // name, while 10 is accepted without a backslash and simply gets an empty name.
    WriteSection(Setting::kFavourites, {{"1", "127.0.3.1:27960\\Good"},
                                        {"2", "garbage\\Name"},
                                        {"3", "127.0.3.2:27960\\Bell\x07name"},
                                        {"4", "127.0.3.3:0\\Port zero"},
                                        {"5", "127.0.3.1:27960\\Twice"},
                                        {"6", "127.0.3.4:27960\\" + longName},
                                        {"seven", "127.0.3.5:27960\\No number"},
                                        {"10", "127.0.3.6:27960"},
                                        {"8", "127.0.3.7:27960\\Eighth"}});
    // Here the time stands between address and name; an entry whose time is missing or unreadable
    // is dropped whole.
    WriteSection(Setting::kRecentServers, {{"1", "127.0.3.1:27960\\2026-01-02 10:00:00\\Good"},
                                           {"2", "127.0.3.2:27960\\yesterday\\No time"},
                                           {"3", "127.0.3.3:27960"}});
    WriteSection(Setting::kFriends,
                 {{"1", "Sarge"}, {"2", "Line\nbreak"}, {"3", "  "}, {"4", std::string(65, 'x')}});
    std::vector<std::string> refused;
    FavouriteServers favourites;
    // All three Load calls append to the same vector, so the messages about favourites take
    // indexes 0 to 5 and the others follow.
    favourites.Load(refused);
    RecentServers recent;
    recent.Load(refused);
    FriendNames friends;
    friends.Load(refused);

    ASSERT_EQ(favourites.Entries().size(), 3u);
    EXPECT_EQ(favourites.Entries()[0].name, "Good");
    EXPECT_EQ(favourites.Entries()[1].name, "Eighth"); // 8 before 10
    EXPECT_EQ(Q3::AddressText(favourites.Entries()[2].record), "127.0.3.6:27960");
    EXPECT_EQ(favourites.Entries()[2].name, "");
    ASSERT_EQ(recent.Entries().size(), 1u);
    EXPECT_EQ(friends.Names(), std::vector<std::string>{"Sarge"});
    // Six favourites, two recent servers and three friends refused, each named once.
    ASSERT_EQ(refused.size(), 11u);
    // A key that is no number is told before the numbered entries, although it was written
    // seventh.
    EXPECT_EQ(refused[0], "Favourites: \"seven\" is no entry number");
    EXPECT_EQ(refused[1], "Favourites 2: \"garbage\\Name\" is no server address");
    EXPECT_EQ(refused[2], "Favourites 3: \"127.0.3.2:27960\\Bell name\" holds a control character");
    // The messages quote the refused text, so control characters must be replaced in them: the
    // bell became a blank above, and the friend with a line break would otherwise split its
    // message in two.
    for (const std::string& line : refused)
        EXPECT_EQ(line.find_first_of("\r\n\x07"), std::string::npos) << line;
}

TEST_F(SavedLists, TenThousandFavouritesKeepTheFirstThousand) {
    SettingsSection many;
    for (int i = 1; i <= 10000; ++i)
        many.emplace_back(std::to_string(i), "10." + std::to_string(i / 250) + "." +
                                                 std::to_string(i % 250) + ".1:27960\\S" +
                                                 std::to_string(i));
    WriteSection(Setting::kFavourites, many);
    std::vector<std::string> refused;
    FavouriteServers favourites;
    favourites.Load(refused);
    ASSERT_EQ(favourites.Entries().size(), FavouriteServers::kMax);
    EXPECT_EQ(favourites.Entries().back().name, "S1000");
    // What lies beyond the limit is told in one line with its count, 10000 - 1000 = 9000, not
    // entry by entry.
    EXPECT_EQ(refused, std::vector<std::string>{"Favourites: 9000 entries beyond the 1000 kept"});
    // A full list refuses a new address and doesn't push out an old one, unlike the recent
    // servers.
    EXPECT_FALSE(favourites.Add(record("127.0.3.1:27960"), "One more"));
}

TEST_F(SavedLists, RecentServersKeepTheNewestTwentyEachOnce) {
    RecentServers recent;
    // Ports 30000 to 30024 carry the names S0 to S24; with room for twenty, S0 to S4 have dropped
    // out at the end.
    for (int i = 0; i < 25; ++i)
        recent.Record(record("127.0.3.1:" + std::to_string(30000 + i)), "S" + std::to_string(i),
                      "2026-01-02 10:00:00");
    // Port 30010 is S10, still in the list, so it moves to the front under its new name and
    // nothing else drops out. Counted as a new server it would have pushed out S5, and the last
    // entry would be S6.
    recent.Record(record("127.0.3.1:30010"), "Again", "2026-01-02 11:00:00");
    std::vector<std::string> refused;
    RecentServers read;
    read.Load(refused);
    ASSERT_EQ(read.Entries().size(), RecentServers::kMax);
    EXPECT_EQ(read.Entries()[0].name, "Again");
    EXPECT_EQ(read.Entries()[1].name, "S24");
    EXPECT_EQ(read.Entries().back().name, "S5");
    EXPECT_TRUE(refused.empty());
}

TEST(FriendNames, MatchWithoutColourCodesAndCase) {
    FriendNames friends;
    clearStore();
    ASSERT_EQ(friends.Add("Sarge"), "");
    ASSERT_EQ(friends.Add("\xC4rger"), ""); // Windows-1252 A with diaeresis
    // Case is folded beyond ASCII too: 0xE4 is the small letter of 0xC4 in Windows-1252. The whole
    // name has to match, and an empty name matches nobody.
    const std::pair<const char*, bool> cases[] = {
        {"Sarge", true}, {"^1Sar^7ge", true}, {"SARGE", true},    {" sarge ", true},
        {"Sarg", false}, {"Sarge2", false},   {"\xE4rger", true}, {"", false},
    };
    for (const auto& [name, match] : cases)
        EXPECT_EQ(friends.IsFriend(name), match) << name;
    // Each line holds two numbers and a quoted player name. The result gives the names as the user
    // saved them, not as the players spell them.
    EXPECT_EQ(friends.FriendsIn("0 0 \"^4SARGE\"\n3 50 \"Visor\"\n1 20 \"\xE4RGER\"\n"),
              (std::vector<std::string>{"Sarge", "\xC4rger"}));
    clearStore();
}

TEST(FriendWatch, EachAppearanceIsToldOnce) {
    FriendWatch watch;
    const std::string a = record("127.0.3.1:27960");
    const std::string b = record("127.0.3.2:27960");
    EXPECT_EQ(watch.Seen(a, {"Sarge"}), std::vector<std::string>{"Sarge"});
    EXPECT_TRUE(watch.Seen(a, {"Sarge"}).empty());
    EXPECT_EQ(watch.Seen(b, {"Sarge"}), std::vector<std::string>{"Sarge"}) << "another server";
    // A server without friends must be reported as well: this call makes the watch forget Sarge
    // there, so that the next one tells him again.
    EXPECT_TRUE(watch.Seen(a, {}).empty());
    EXPECT_EQ(watch.Seen(a, {"Sarge", "Grunt"}), (std::vector<std::string>{"Sarge", "Grunt"}));
}
