/*
 * Checks how a server's address and its other properties change between their typed form and the
 * texts that are stored. Addresses go to text and to the byte record and back, for IPv4 and IPv6,
 * along with the question of whether a game server can be there at all. Rows go through
 * FromSavedRow to a ServerRecord and through ToSavedRow back to an equal row, so a text that is
 * empty must come out empty and not as a zero or a "No".
 */
#include "browser/query/ServerRecord.h"
#include "browser/query/Q3Protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {
Q3::ServerAddress address(const char* host, uint16_t port) {
    return Q3::ServerAddress{QHostAddress(QString::fromLatin1(host)), port};
}
} // namespace

TEST(ServerAddress, TextRecordAndUsabilityOfBothFamilies) {
    struct Case {
        Q3::ServerAddress address;
        const char* text;
        bool hasRecord;
        bool server;
    };
    // Having a record and being usable are separate: port 0, the wildcard, broadcast and multicast
    // addresses all have a record but are no servers. The address with a scope, fe80::1%1, keeps
    // its text but has no record.
    const Case cases[] = {
        {address("127.0.4.5", 27960), "127.0.4.5:27960", true, true},
        {address("::1", 27961), "[::1]:27961", true, true},
        {address("2001:db8::7", 1), "[2001:db8::7]:1", true, true},
        {address("127.0.4.5", 0), "127.0.4.5:0", true, false},
        {address("0.0.0.0", 27960), "0.0.0.0:27960", true, false},
        {address("255.255.255.255", 27960), "255.255.255.255:27960", true, false},
        {address("239.1.2.3", 27960), "239.1.2.3:27960", true, false},
        {address("ff02::1", 27960), "[ff02::1]:27960", true, false},
        {address("::", 27960), "[::]:27960", true, false},
        {address("fe80::1%1", 27960), "[fe80::1%1]:27960", false, false},
        {Q3::ServerAddress{}, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.address.Text(), c.text);
        EXPECT_EQ(Q3::IsServerAddress(c.address), c.server);
        const std::string record = c.address.Record();
        EXPECT_EQ(!record.empty(), c.hasRecord);
        if (c.hasRecord && c.address.port != 0) {
            EXPECT_EQ(Q3::ServerAddress::OfRecord(record), c.address);
        }
    }
    // A master's record with the port 0 means the standard port.
    EXPECT_EQ(Q3::ServerAddress::OfRecord(Q3::MakeRecord(0x7F000405u, 0)).Text(),
              "127.0.4.5:27960");
    // Bytes of the wrong length give the empty address, whose text is empty, and not a partly
    // filled one.
    EXPECT_EQ(Q3::ServerAddress::OfRecord("short").Text(), "");
    // An IPv4 address inside IPv6 keeps its IPv6 spelling.
    EXPECT_EQ(address("::ffff:127.0.4.5", 27960).HostText(), "::ffff:127.0.4.5");
}

// "slist.txt" keeps a server as texts: they come back as they were written, and an empty
// number stays no number.
TEST(SavedRow, TextsComeBackAsTheyWereWritten) {
    Q3::SavedRow row;
    row[Q3::pAddress] = "127.0.4.5";
    row[Q3::pPort] = "32000";
    row[Q3::pRecord] = Q3::MakeRecord("127.0.4.5", 32000);
    row[Q3::pName] = "^1Fleet";
    row[Q3::pPing] = "45";
    row[Q3::pMap] = "oa_ctf2";
    row[Q3::pGameType] = "CTF";
    row[Q3::pMod] = "None";
    row[Q3::pPublicSlots] = "14.5";
    row[Q3::pPrivateSlots] = "2";
    row[Q3::pPlayerCount] = "2";
    row[Q3::pPlayers] = "5 40 \"One\"\n7 60 \"Two\"\n";
    row[Q3::pAdmin] = "Ann";
    row[Q3::pLocation] = "Here";
    row[Q3::pAllowDownload] = "Yes";
    row[Q3::pAllowVote] = "No";
    row[Q3::pProtocol] = "71";
    const Q3::ServerRecord server = Q3::FromSavedRow(row);
    EXPECT_EQ(server.address.Text(), "127.0.4.5:32000");
    EXPECT_EQ(server.ping, 45);
    EXPECT_EQ(server.publicSlots, 14.5);
    EXPECT_EQ(Q3::ParsePlayerLines(server.PlayerText()).size(), 2u);
    EXPECT_EQ(server.allowDownload, true);
    EXPECT_EQ(server.allowVote, false);
    EXPECT_FALSE(server.privateSlots == std::nullopt);
    // Comparing the whole row also covers the texts not checked one by one above, such as the
    // color code in the name and the fraction in "14.5".
    EXPECT_EQ(Q3::ToSavedRow(server), row);

    // No record: an IPv6 address from its text; no numbers, no answers.
    Q3::SavedRow v6;
    v6[Q3::pAddress] = "::1";
    v6[Q3::pPort] = "27961";
    const Q3::ServerRecord unknown = Q3::FromSavedRow(v6);
    EXPECT_EQ(unknown.address.Text(), "[::1]:27961");
    EXPECT_FALSE(unknown.ping || unknown.playerCount || unknown.publicSlots);
    EXPECT_FALSE(unknown.allowDownload);
    // The record text stays empty although the address ::1 could supply one. A missing answer read
    // as false would show here as well, as a "No" that was never in the row.
    EXPECT_EQ(Q3::ToSavedRow(unknown), v6);
    EXPECT_EQ(Q3::ToSavedRow(Q3::ServerRecord{}), Q3::SavedRow{});
}
