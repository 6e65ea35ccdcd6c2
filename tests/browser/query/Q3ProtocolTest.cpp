/*
 * Feeds hand-built and captured bytes to the protocol code and checks what comes out. One group
 * covers the master's side: list requests, and replies from which six-byte records of address and
 * port are taken. Another covers a game server's status reply, whose info line of alternating keys
 * and values and the player lines after it are parsed into a ServerRecord. Many of its checks go
 * through ToSavedRow, which gives the columns as text, where an empty column differs from "0". The
 * last tests take player lines, colour codes and numbers on their own.
 */
#include "browser/query/Q3Protocol.h"
#include "browser/query/StatusReply.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {
const std::string kListHeader = "\xFF\xFF\xFF\xFFgetserversResponse";
// The s suffix keeps the three zero bytes; a plain literal would end at the first of them. The
// marker is thus a backslash and six bytes, the same shape as a server record, and has to be told
// apart by its content.
const std::string kEot = "\\EOT\0\0\0"s;
const std::string kStatusHeader = "\xFF\xFF\xFF\xFFstatusResponse\n";

// The port goes in with its high byte first: 0x6D, 0x38 is 109 * 256 + 56 = 27960. The casts are
// needed because braces do not allow narrowing from uint8_t to char.
std::string rec(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t p1, uint8_t p2) {
    return std::string{char(a), char(b), char(c), char(d), char(p1), char(p2)};
}

std::vector<std::string> records(const std::string& data) {
    std::vector<std::string> out;
    Q3::MasterRecords(data, out);
    return out;
}

std::string capture(const char* name) {
    return readBytes(fixturePath(QStringLiteral("openarena/") + QLatin1String(name)));
}

TEST(MasterReply, RecordsAreReadOneByOneAndEndMarkerIsNoServer) {
    const std::string r1 = rec(10, 0, 0, 1, 0x6D, 0x38);
    // 92 is the code of the backslash that also parts the records, so five of the six bytes of r2
    // look like separators. Only reading by fixed length gets it whole; splitting at backslashes
    // would tear it up.
    const std::string r2 = rec(92, 92, 92, 92, 0x6D, 0x5C); // 92.92.92.92:27996
    const std::string r3 = rec(1, 2, 3, 4, 0, 0);
    const auto got = records(kListHeader + "\\" + r1 + "\\" + r2 + "\\" + r3 + kEot);
    ASSERT_EQ(got, (std::vector<std::string>{r1, r2, r3}));
    EXPECT_EQ(Q3::RecordAddress(r2), "92.92.92.92");
    EXPECT_EQ(Q3::RecordPort(r2), "27996");
}

TEST(MasterReply, PortBytes) {
    // A record with port 0 is still a server and gets the port 27960, the same as the bytes 109
    // and 56 spell out.
    EXPECT_EQ(Q3::RecordPort(rec(1, 2, 3, 4, 0, 0)), "27960");
    EXPECT_EQ(Q3::RecordPort(rec(1, 2, 3, 4, 109, 56)), "27960");
    EXPECT_EQ(Q3::RecordPort(rec(1, 2, 3, 4, 255, 255)), "65535");
    EXPECT_EQ(Q3::RecordAddress(rec(255, 0, 7, 92, 0, 1)), "255.0.7.92");
}

TEST(MasterReply, SeveralDatagramsJoinedInOneBuffer) {
    const std::string a = rec(10, 0, 0, 1, 1, 1), b = rec(10, 0, 0, 2, 2, 2),
                      c = rec(10, 0, 0, 3, 3, 3);
    // Older masters close every datagram with the marker, newer ones only the last.
    const std::string everyOne =
        kListHeader + "\\" + a + kEot + kListHeader + "\\" + b + "\\" + c + kEot;
    // Here the second header follows directly on the last byte of record a, so the reader has to
    // recognise the header itself and cannot wait for a marker.
    const std::string lastOnly = kListHeader + "\\" + a + kListHeader + "\\" + b + "\\" + c + kEot;
    EXPECT_EQ(records(everyOne), (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(records(lastOnly), (std::vector<std::string>{a, b, c}));
}

TEST(MasterReply, DamageIsSkippedWithoutCrash) {
    const std::string a = rec(10, 0, 0, 1, 1, 1);
    EXPECT_TRUE(records("").empty());
    EXPECT_TRUE(records(kListHeader).empty());
    EXPECT_TRUE(records(kListHeader + "\\abc").empty()); // cut-off record
    // A record needs no header before it: the text up to the first backslash is passed over, and
    // the two bytes at the end are too few for a record.
    EXPECT_EQ(records("junk\\" + a + "\\ab"), (std::vector<std::string>{a}));
    // The bytes after the marker up to the next datagram are no records.
    EXPECT_EQ(records(kListHeader + kEot + "\\zzzzzz"), std::vector<std::string>{});
}

TEST(MasterReply, ListRequestBytes) {
    EXPECT_EQ(Q3::ListRequest(68, true, true), "\xFF\xFF\xFF\xFFgetservers 68 empty full \r\n");
    // The blank before the line end stays even when neither "empty" nor "full" is asked for.
    EXPECT_EQ(Q3::ListRequest(66, false, false), "\xFF\xFF\xFF\xFFgetservers 66 \r\n");
    EXPECT_EQ(Q3::StatusRequest("Ab9"), "\xFF\xFF\xFF\xFFgetstatus Ab9");
}

TEST(StatusReply, ChallengeOfTheInfoLine) {
    EXPECT_EQ(Q3::StatusChallenge(capture("oa-getstatus-ctf-challenge.bin")), "Chal_42");
    // Keys and values alternate, so the word counts only in a key's place. In the third case the
    // pairs are sv_hostname = challenge and Ab9 = x, where a plain text search would answer "Ab9".
    const std::pair<std::string, std::string> cases[] = {
        {kStatusHeader + "\\CHALLENGE\\Ab9\\sv_hostname\\x\n", "Ab9"},
        {kStatusHeader + "\\sv_hostname\\x\\challenge\\Ab9\n1 2 \"p\"\n", "Ab9"},
        {kStatusHeader + "\\sv_hostname\\challenge\\Ab9\\x\n", ""},   // a value, not a key
        {kStatusHeader + "\\sv_hostname\\x\n\\challenge\\Ab9\n", ""}, // not in the info line
        {"\xFF\xFF\xFF\xFFinfoResponse\n\\challenge\\Ab9", ""},
        {kStatusHeader + "\\challenge", ""},
        {"", ""},
    };
    for (const auto& [reply, challenge] : cases)
        EXPECT_EQ(Q3::StatusChallenge(reply), challenge) << reply;
    // A server sends the challenge back inside its info line, so it is made of letters and digits
    // only: a backslash or a line end in it would break up the pairs.
    const std::string a = Q3::NewChallenge(), b = Q3::NewChallenge();
    EXPECT_EQ(a.size(), 12u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](char c) { return std::isalnum(c); })) << a;
}

TEST(MasterReply, MakeRecordRoundTrip) {
    // MakeRecord is the way back from RecordAddress and RecordPort: 27996 is 0x6D5C. An address
    // that is not four numbers from 0 to 255 gives an empty record, not a partial one.
    const std::string r = Q3::MakeRecord("92.1.2.255", 27996);
    EXPECT_EQ(r, rec(92, 1, 2, 255, 0x6D, 0x5C));
    for (const char* bad : {"", "1.2.3", "1.2.3.256", "1.2.3.4.5", "a.b.c.d", "1..2.3"})
        EXPECT_TRUE(Q3::MakeRecord(bad, 1).empty()) << bad;
}

// The reply of the example: Alpha, CTF, protocol 68, two players.
std::string alphaReply(const std::string& players) {
    // The line end after the protocol closes the info line; the player lines follow exactly as
    // passed in.
    return kStatusHeader + "\\sv_hostname\\Alpha\\g_gametype\\4\\protocol\\68\n" + players;
}

TEST(StatusReply, ExampleWithTwoPlayers) {
    Q3::ServerRecord r;
    // "68" is the protocol the reply has to agree with, and 45 is the measured ping, which is
    // stored in the record as it is given.
    ASSERT_TRUE(Q3::ParseStatusReply(alphaReply("5 40 \"One\"\n7 60 \"Two\"\n"), "68", 45, r));
    EXPECT_EQ(r.name, "Alpha");
    EXPECT_EQ(r.gameType, "CTF");
    EXPECT_EQ(r.protocol, "68");
    EXPECT_EQ(r.PlayerText(), "5 40 \"One\"\n7 60 \"Two\"\n");
    EXPECT_EQ(r.playerCount, 2);
    EXPECT_EQ(r.ping, 45);
    EXPECT_EQ(r.publicSlots, 0.0);
    // The leading backslash is gone from the stored line, so it begins with a key. Key() looks
    // names up in any letter case and answers with an empty text for one that is absent.
    EXPECT_EQ(r.info, "sv_hostname\\Alpha\\g_gametype\\4\\protocol\\68");
    EXPECT_EQ(r.Key("G_GAMETYPE"), "4");
    EXPECT_EQ(r.Key("sv_maxclients"), "");
}

TEST(StatusReply, WithoutPlayersAndOtherProtocol) {
    Q3::ServerRecord r;
    // Lines left from an earlier reply have to go when the new one lists no players, so a record
    // can be used again for each refresh.
    r.players = "old\n";
    ASSERT_TRUE(Q3::ParseStatusReply(alphaReply(""), "68", 0, r));
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pPlayers], "");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pPlayerCount], "0");

    Q3::ServerRecord other;
    // The pairs are taken in order, so the name is already stored when protocol 68 turns out not
    // to be 67. A false result therefore does not mean that the record is unchanged.
    EXPECT_FALSE(Q3::ParseStatusReply(alphaReply("1 2 \"x\"\n"), "67", 0, other));
    EXPECT_EQ(Q3::ToSavedRow(other)[Q3::pName], "Alpha"); // taken before the fault
    EXPECT_EQ(other.protocol, "");
    EXPECT_FALSE(other.playerCount);
    EXPECT_TRUE(other.info.empty()); // the info line is kept only with a reply taken

    // The saved table keeps the player lines as the server sent them.
    Q3::ServerRecord unended;
    ASSERT_TRUE(Q3::ParseStatusReply(alphaReply("5 40 \"One\""), "68", 0, unended));
    EXPECT_EQ(Q3::ToSavedRow(unended)[Q3::pPlayers], "5 40 \"One\"");
}

TEST(StatusReply, ValuesOfTheTable) {
    Q3::ServerRecord r;
    r.publicSlots = 20;
    // Keys count in any letter case, and the unknown one does no harm. The blanks around the name
    // stay, "BaseQ3-x" counts as no mod, "1.0x" still means yes, and game type 2 has no name here
    // and keeps its number.
    const std::string reply =
        kStatusHeader +
        "\\SV_HOSTNAME\\ Beta \\mapname\\q3dm17\\g_gametype\\2\\gamename\\BaseQ3-x\\"
        "sv_maxclients\\300\\sv_privateClients\\2\\Administrator:\\Ann\\Email\\a@b\\"
        "Location\\Here\\g_motd\\Hi\\sv_allowDownload\\1\\g_allowVote\\1.0x\\GameStartup\\"
        "noon\\unknown\\7\n";
    ASSERT_TRUE(Q3::ParseStatusReply(reply, "68", 3, r));
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pName], " Beta ");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pMap], "q3dm17");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pGameType], "2");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pMod], "None");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pPublicSlots], "20"); // 300 not taken: the earlier count stays
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pPrivateSlots], "2");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pAdmin], "Ann");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pEmail], "a@b");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pLocation], "Here");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pMotd], "Hi");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pAllowDownload], "Yes");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pAllowVote], "Yes");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pGameStartup], "noon");
}

TEST(StatusReply, GameTypesAndSlots) {
    struct Case {
        const char* pairs;
        // Index of the column in the saved row that the pairs should fill.
        int property;
        const char* expected;
    };
    // Public slots are what is left after the private ones, 16 - 2 = 14, and 255 is still accepted
    // as a count. A plain "protocol" wins over "com_protocol" whichever comes first.
    const Case cases[] = {
        {"g_gametype\\0", Q3::pGameType, "FFA"},
        {"g_gametype\\1", Q3::pGameType, "1v1"},
        {"g_gametype\\3", Q3::pGameType, "DeathMatch"},
        {"g_gametype\\4", Q3::pGameType, "CTF"},
        {"g_gametype\\12", Q3::pGameType, "12"},
        {"gamename\\baseq3", Q3::pMod, "None"},
        {"gamename\\baseoa", Q3::pMod, "baseoa"},
        {"sv_maxclients\\16\\sv_privateClients\\2", Q3::pPublicSlots, "14"},
        {"sv_maxclients\\255", Q3::pPublicSlots, "255"},
        {"sv_maxclients\\0", Q3::pPublicSlots, "0"},
        {"com_protocol\\71", Q3::pProtocol, "71"}, // newer engines: shown, not checked
        {"com_protocol\\71\\protocol\\68", Q3::pProtocol, "68"},
        {"protocol\\68\\com_protocol\\71", Q3::pProtocol, "68"},
        {"sv_allowdownload\\0", Q3::pAllowDownload, "No"},
        {"sv_allowdownload\\yes", Q3::pAllowDownload, "No"},
    };
    for (const Case& c : cases) {
        Q3::ServerRecord r;
        ASSERT_TRUE(Q3::ParseStatusReply(kStatusHeader + "\\" + c.pairs + "\n", "68", 0, r))
            << c.pairs;
        EXPECT_EQ(Q3::ToSavedRow(r)[size_t(c.property)], c.expected) << c.pairs;
    }
}

TEST(StatusReply, SlotCountHoldsOverRefreshes) {
    // sv_maxclients 300 is not taken; the private slots come off nothing again.
    const std::string reply =
        kStatusHeader + "\\sv_hostname\\Big\\sv_maxclients\\300\\sv_privateClients\\4\n";
    Q3::ServerRecord r;
    r.publicSlots = 12; // from an earlier reply of 16 slots
    // The same record is used each time on purpose. If the 4 private slots came off the stored
    // count, 12 would shrink to 8, 4 and 0 over the three rounds.
    for (int refresh = 0; refresh < 3; ++refresh) {
        ASSERT_TRUE(Q3::ParseStatusReply(reply, "68", 0, r));
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pPublicSlots], "12") << refresh;
    }
    // With no earlier count to keep, the result is 0 and not -4.
    Q3::ServerRecord fresh;
    for (int refresh = 0; refresh < 3; ++refresh) {
        ASSERT_TRUE(Q3::ParseStatusReply(reply, "68", 0, fresh));
        EXPECT_EQ(Q3::ToSavedRow(fresh)[Q3::pPublicSlots], "0") << refresh;
    }
    // A usable sv_maxclients counts from the reply every time.
    const std::string small = kStatusHeader + "\\sv_maxclients\\16\\sv_privateClients\\4\n";
    // 16 - 4 = 12 is worked out from the reply alone, so repeating it changes nothing.
    for (int refresh = 0; refresh < 3; ++refresh) {
        ASSERT_TRUE(Q3::ParseStatusReply(small, "68", 0, r));
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pPublicSlots], "12") << refresh;
    }
}

TEST(StatusReply, MalformedRepliesAreDropped) {
    // A name made of blanks only spoils a reply, though a reply without any name is accepted
    // elsewhere. A carriage return does so in a key as well as in a value, and so does a
    // "protocol" other than the one asked for.
    const std::string cases[] = {
        "",
        "\xFF\xFF\xFF\xFFstatusResponse",   // too short
        "\xFF\xFF\xFF\xFFstatusResponse\n", // no backslash: one piece
        "\xFF\xFF\xFF\xFFinfoResponse\n\\sv_hostname\\x\\a\\b",
        kStatusHeader + "\\sv_hostname\\   \n",
        kStatusHeader + "\\sv_hostname\\A\\map\rname\\x\n",
        kStatusHeader + "\\sv_hostname\\A\\mapname\\x\ry\n",
        kStatusHeader + "\\protocol\\71\n",
    };
    for (const std::string& reply : cases) {
        Q3::ServerRecord r;
        EXPECT_FALSE(Q3::ParseStatusReply(reply, "68", 0, r)) << reply;
        // The column stays empty although a ping of 0 was passed in, so a dropped reply does not
        // look like an answer.
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pPing], "");
    }
    // Letters of the header compare without regard to case; an unpaired last piece is ignored.
    Q3::ServerRecord r;
    // No line end closes the info line here, and its pairs are read all the same.
    EXPECT_TRUE(
        Q3::ParseStatusReply("\xFF\xFF\xFF\xFFSTATUSRESPONSE\n\\mapname\\m\\lonely", "68", 0, r));
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pMap], "m");
}

// A hostile server's reply keeps no more than the engine itself could send.
TEST(StatusReply, OverlongRepliesAreHeldToTheEnginesLimits) {
    const std::string big(60000, 'k');
    const std::string line = "1 50 \"" + std::string(90, 'p') + "\"\n"; // 100 bytes
    std::string players;
    for (int i = 0; i < 1000; ++i)
        players += line;
    struct Case {
        std::string info;
        std::string players;
        size_t name;
        size_t motd;
        // 0 together with players means as many lines as the byte limit leaves room for, worked
        // out in the loop below.
        size_t playerLines;
    };
    // A value of exactly the limit stays whole, and one byte more is cut back to it. The first
    // case also shows that an overlong pair does not keep the name after it from being read.
    const std::string edge(Q3::kMaxInfoValue, 'e');
    const Case cases[] = {
        {"\\" + std::string(2000, 'k') + "\\" + std::string(2000, 'v') + "\\sv_hostname\\" + big,
         "", Q3::kMaxInfoValue, 0, 0},
        {"\\sv_hostname\\" + edge + "\\g_motd\\" + edge + "x", line, edge.size(), Q3::kMaxInfoValue,
         1},
        {"\\sv_hostname\\Many", players, 4, 0, 0},
    };
    for (const Case& c : cases) {
        Q3::ServerRecord r;
        const std::string reply = kStatusHeader + c.info + "\n" + c.players;
        ASSERT_TRUE(Q3::ParseStatusReply(reply, "68", 0, r)) << c.name;
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pName].size(), c.name);
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pMotd].size(), c.motd);
        // The bytes in front of the player lines: header, info line and the 1 for its line end.
        // They count towards the limit for the whole reply.
        const size_t before = kStatusHeader.size() + c.info.size() + 1;
        // The division drops the remainder, since a line cut by the limit must vanish from both
        // the text and the count: room for two and a half lines gives 2.
        const size_t lines = c.playerLines       ? c.playerLines
                             : c.players.empty() ? 0
                                                 : (Q3::kMaxStatusBytes - before) / line.size();
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pPlayers].size(), lines * line.size()) << c.name;
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pPlayerCount], std::to_string(lines)) << c.name;
    }
}

TEST(StatusReply, RealCaptures) {
    struct Case {
        const char* file;
        const char* name;
        const char* map;
        const char* type;
        const char* publicSlots;
        // Counted from the player lines in the reply, whatever the file name says: the 4bots
        // capture holds the two lines checked after the loop.
        const char* players;
    };
    const Case cases[] = {
        {"oa-getstatus-ffa-empty.bin", "^1OA FFA^7 test 0", "oa_dm1", "FFA", "8", "0"},
        {"oa-getstatus-ctf-4bots.bin", "^2OA CTF^7 test 1", "oa_ctf2", "CTF", "16", "2"},
        {"oa-getstatus-ctf-challenge.bin", "^2OA CTF^7 test 1", "oa_ctf2", "CTF", "16", "4"},
        {"oa-getstatus-tourney-needpass.bin", "^3OA Tourney^7 test 2", "pul1duel-oa", "1v1", "2",
         "1"},
    };
    for (const Case& c : cases) {
        const std::string data = capture(c.file);
        // Stops at a fixture that gave no bytes, which would otherwise look like a parser fault.
        ASSERT_FALSE(data.empty()) << c.file;
        Q3::ServerRecord r;
        // A status reply of this engine names its protocol "com_protocol", not "protocol":
        // shown, but no reason to drop the reply.
        ASSERT_TRUE(Q3::ParseStatusReply(data, "68", 12, r)) << c.file;
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pName], c.name);
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pMap], c.map);
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pGameType], c.type);
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pMod], "baseoa");
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pPublicSlots], c.publicSlots);
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pPlayerCount], c.players);
        EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pProtocol], "71");
    }
    Q3::ServerRecord r;
    ASSERT_TRUE(Q3::ParseStatusReply(capture("oa-getstatus-ctf-4bots.bin"), "71", 12, r));
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pPlayers], "0 0 \"Gargoyle\"\n0 0 \"Sarge\"\n");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pAdmin], "Test Admin 1");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pEmail], "admin1@example.invalid");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pLocation], "Loopback");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pMotd], "Welcome to test server 1");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pGameStartup], "2024-01-02 12:00:00");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pAllowVote], "Yes");
    EXPECT_EQ(Q3::ToSavedRow(r)[Q3::pAllowDownload], "No");
    // An info reply is not a status reply.
    Q3::ServerRecord info;
    EXPECT_FALSE(Q3::ParseStatusReply(capture("oa-getinfo-ffa.bin"), "71", 0, info));
}

// The server writes score, ping and the name between quotes as it stands; the name runs
// from the first quote to the last.
TEST(PlayerLines, ScorePingAndTheNameBetweenTheOuterQuotes) {
    struct Case {
        const char* line;
        const char* score;
        const char* ping;
        const char* name;
    };
    // Score and ping stay text, so a missing one is empty and not 0. Without a closing quote the
    // name runs to the end of the line; without any quote the whole line is the name, even if it
    // starts with two numbers.
    const Case cases[] = {
        {"5 40 \"^1Sarge\"", "5", "40", "^1Sarge"},
        {"5 40 \"a\"b\"", "5", "40", "a\"b"},
        {"-3  999 \"two  blanks \"", "-3", "999", "two  blanks "},
        {"0 0 \"\"", "0", "0", ""},
        {"7 12 \"unclosed", "7", "12", "unclosed"},
        {"\"bare\"", "", "", "bare"},
        {"5 40 bob", "", "", "5 40 bob"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        // Names the player line in the message of whichever of the three checks fails.
        SCOPED_TRACE(c.line);
        const Q3::PlayerLine p = Q3::ParsePlayerLine(c.line);
        EXPECT_EQ(p.score, c.score);
        EXPECT_EQ(p.ping, c.ping);
        EXPECT_EQ(p.name, c.name);
    }
    // The blank line keeps its place as an entry without a name, while the line end after "b" does
    // not start a fourth entry.
    const auto players = Q3::ParsePlayerLines("1 2 \"a\"\n\n3 4 \"b\"\n");
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[0].name, "a");
    EXPECT_EQ(players[1].name, "");
    EXPECT_EQ(players[2].name, "b");
    EXPECT_TRUE(Q3::ParsePlayerLines("").empty());
}

// A "^" and the character after it choose a colour; a "^" at the end colours nothing and
// stays, as the game shows it.
TEST(ColourCodes, AreDroppedWithTheirCharacter) {
    struct Case {
        const char* text;
        const char* plain;
    };
    // The text is read from the left in pairs: in "^^1x" the first "^" takes the second with it
    // and "1x" is left, and in "x^^" the pair goes and leaves "x".
    for (const Case& c : {Case{"^1Red^7Bot", "RedBot"}, Case{"a^", "a^"}, Case{"^^1x", "1x"},
                          Case{"^", "^"}, Case{"x^^", "x"}, Case{"plain", "plain"}, Case{"", ""}})
        EXPECT_EQ(Q3::StripColourCodes(c.text), c.plain) << c.text;
}

TEST(TextNumbers, LeadingNumberAndEvenRounding) {
    // Leading blanks are skipped and reading stops at the first character that fits no number;
    // with no number at the start the result is 0.
    EXPECT_EQ(Q3::TextNumber("  16abc"), 16);
    EXPECT_EQ(Q3::TextNumber("-2.5"), -2.5);
    EXPECT_EQ(Q3::TextNumber("x1"), 0);
    EXPECT_EQ(Q3::TextNumber(""), 0);
    // Halves go to the even neighbour, so 2.5 becomes 2 while 3.5 becomes 4; rounding halves up
    // would give 3 for the first.
    EXPECT_EQ(Q3::WholeNumber("2.5"), 2);
    EXPECT_EQ(Q3::WholeNumber("3.5"), 4);
    EXPECT_EQ(Q3::WholeNumber("27960"), 27960);
    EXPECT_EQ(Q3::NumberText(14), "14");
    EXPECT_EQ(Q3::NumberText(-1.5), "-1.5");
}
} // namespace
