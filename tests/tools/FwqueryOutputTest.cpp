// What fwquery prints, from server records, in process.
#include "tools/fwquery/FwqueryOutput.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
// Goes through a saved row, where every field is text, so the tests get their records from the
// same conversion as stored servers. The fields a test does not choose are fixed, among them 16
// public slots and protocol 71.
Q3::ServerRecord server(const std::string& name, const std::string& ping,
                        const std::string& players, const std::string& playerLines = "") {
    Q3::SavedRow r;
    r[Q3::pAddress] = "127.0.4.5";
    r[Q3::pPort] = "32000";
    r[Q3::pName] = name;
    r[Q3::pPing] = ping;
    r[Q3::pMap] = "oa_ctf2";
    r[Q3::pGameType] = "CTF";
    r[Q3::pMod] = "baseoa";
    r[Q3::pPublicSlots] = "16";
    r[Q3::pPlayerCount] = players;
    r[Q3::pPlayers] = playerLines;
    r[Q3::pProtocol] = "71";
    return Q3::FromSavedRow(r);
}

// Returns the raw names, colour codes included, in the order of the references.
std::vector<std::string> names(const ServerRefs& servers) {
    std::vector<std::string> list;
    for (const Q3::ServerRecord& s : servers)
        list.push_back(s.name);
    return list;
}
} // namespace

TEST(FwqueryOutput, TextLinesKeepTheirColumns) {
    // The code page's e acute, a tab and a control character in the name; colour codes.
    const Q3::ServerRecord s =
        server("^1Caf\xE9\tBar\x01", "12", "2", "3 50 \"^2a\"b\"\n0 0 \"Sarge\"\n");
    // Nine columns: address, ping, players/slots, game type, mod, map, name, country and lan. The
    // last two are empty, hence the two closing tabs. In the name the colour code goes, byte E9
    // becomes the UTF-8 pair C3 A9, and the tab and the control character become blanks, so a name
    // can never add a column.
    EXPECT_EQ(ServerLine(s),
              "127.0.4.5:32000\t12\t2/16\tCTF\tbaseoa\toa_ctf2\tCaf\xC3\xA9 Bar \t\t");
    // The leading tab leaves the first column empty, which tells a player from a server. Just the
    // outer quotes are stripped: "^2a"b" gives a"b.
    EXPECT_EQ(PlayerLinesText(s), "\t3\t50\ta\"b\n\t0\t0\tSarge\n");
    EXPECT_EQ(TextOutput({s, s}, false), ServerLine(s) + "\n" + ServerLine(s) + "\n");
    EXPECT_EQ(TextOutput({s}, true), ServerLine(s) + "\n" + PlayerLinesText(s));
    EXPECT_EQ(TextOutput({}, true), "");
    Q3::ServerRecord placed = s;
    placed.country = "DE";
    // Cuts the final tab, leaving the line at the start of the empty country column, so "DE\t"
    // fills that column and leaves lan empty.
    const std::string withoutLan = ServerLine(s).substr(0, ServerLine(s).size() - 1);
    EXPECT_EQ(ServerLine(placed), withoutLan + "DE\t");
    EXPECT_EQ(ServerLine(placed, true), withoutLan + "DE\tlan");

    // Only the servers the local-network search found are marked, also under their players.
    Q3::ServerRecord other = s;
    other.address.port = 32001;
    // The two records differ in nothing but the port, so the port has to tell them apart.
    const LanTest lan = [](const Q3::ServerRecord& r) { return r.address.port == 32001; };
    EXPECT_EQ(TextOutput({s, other}, true, lan), ServerLine(s) + "\n" + PlayerLinesText(s) +
                                                     ServerLine(other, true) + "\n" +
                                                     PlayerLinesText(other));
}

TEST(FwqueryOutput, JsonNumbersNullsAndPlainNames) {
    Q3::ServerRecord s = server("^2Fleet^7 one^", "9", "1", "5 40 \"^1Bot\"\n");
    // An unset count has to come out as null, not as 0, which would be a real answer.
    s.privateSlots.reset();
    const QJsonArray list =
        QJsonDocument::fromJson(QByteArray::fromStdString(JsonOutput({s}))).array();
    ASSERT_EQ(list.size(), 1);
    const QJsonObject o = list[0].toObject();
    EXPECT_EQ(o, ServerJson(s));
    for (const char* key : {"port", "ping", "players", "slots", "protocol"})
        EXPECT_TRUE(o[QLatin1String(key)].isDouble()) << key;
    EXPECT_TRUE(o[QStringLiteral("private_slots")].isNull());
    EXPECT_EQ(o[QStringLiteral("name")].toString(), QStringLiteral("^2Fleet^7 one^"));
    // The last caret has no character after it, so it is no colour code and stays.
    EXPECT_EQ(o[QStringLiteral("name_plain")].toString(), QStringLiteral("Fleet one^"));
    const QJsonObject player = o[QStringLiteral("player_lines")].toArray()[0].toObject();
    EXPECT_EQ(player[QStringLiteral("score")].toInt(), 5);
    EXPECT_EQ(player[QStringLiteral("ping")].toInt(), 40);
    EXPECT_EQ(player[QStringLiteral("name_plain")].toString(), QStringLiteral("Bot"));
    // Even without servers the output is a complete JSON array that a script can parse.
    EXPECT_EQ(JsonOutput({}), "[\n]\n");
    EXPECT_TRUE(o[QStringLiteral("country")].isNull());
    EXPECT_EQ(o[QStringLiteral("lan")], QJsonValue(false));
    const LanTest lan = [](const Q3::ServerRecord&) { return true; };
    const QJsonArray marked =
        QJsonDocument::fromJson(QByteArray::fromStdString(JsonOutput({s}, lan))).array();
    EXPECT_EQ(marked[0].toObject()[QStringLiteral("lan")], QJsonValue(true));
    s.country = "FR";
    EXPECT_EQ(ServerJson(s)[QStringLiteral("country")].toString(), QStringLiteral("FR"));
}

TEST(FwqueryOutput, SortsKeepTheTableOrderAmongEquals) {
    const std::vector<Q3::ServerRecord> table = {
        server("^1bravo", "30", "2"), server("Alpha", "10", "2"), server("charlie", "10", "5")};
    struct Case {
        SortOrder order;
        std::vector<std::string> names;
    };
    // Ping runs upwards and players downwards. Alpha and charlie tie at ping 10, ^1bravo and Alpha
    // at 2 players, and each pair keeps its table order, which an unstable sort would not promise.
    for (const Case& c : {Case{SortOrder::Table, {"^1bravo", "Alpha", "charlie"}},
                          Case{SortOrder::Ping, {"Alpha", "charlie", "^1bravo"}},
                          Case{SortOrder::Name, {"Alpha", "^1bravo", "charlie"}},
                          Case{SortOrder::Players, {"charlie", "^1bravo", "Alpha"}}}) {
        // A fresh list for each case: sorting moves the references and leaves the table as it was.
        ServerRefs sorted(table.begin(), table.end());
        SortServers(sorted, c.order);
        EXPECT_EQ(names(sorted), c.names) << int(c.order);
    }
}

TEST(FwqueryOutput, SummaryOnStandardError) {
    RunSummary s;
    s.answered = 29;
    s.total = 30;
    s.shown = 29;
    s.seconds = 1.23456;
    // All 29 answers are shown, so the line has no part about criteria. The time is rounded to
    // three decimals: 1.23456 gives 1.235.
    EXPECT_EQ(SummaryText(s), "fwquery: 29 of 30 servers answered in 1.235 s\n");
    s.shown = 1;
    s.heldAt = 21;
    s.heldWhy = "Too many open files";
    s.fileLimit = 24;
    s.notQueried = 2;
    s.notQueriedWhy = "no socket";
    // The held-back and not-queried lines appear once their fields are set, ahead of the totals.
    // With 1 shown out of 29 answered, the criteria part is added.
    EXPECT_EQ(SummaryText(s),
              "fwquery: at most 21 queries at once: Too many open files (open file limit 24)\n"
              "fwquery: 2 servers could not be queried: no socket\n"
              "fwquery: 29 of 30 servers answered in 1.235 s, 1 met the criteria\n");
}
