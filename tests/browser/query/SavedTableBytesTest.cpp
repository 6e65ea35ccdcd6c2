// "slist.txt" is a fixed format: a table of typical servers, loaded and saved again, is
// written byte for byte as the browser has always written it.
#include "browser/query/Q3Protocol.h"
#include "browser/query/c_Q3Net.h"
#include "core/c_FileIO.h"
#include "core/platform/DosPath.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Column = std::vector<std::pair<Q3::Property, std::string>>;

// Servers as an earlier run stored them: IPv4 with its record, IPv6 from its address, one
// only listed, texts holding the separator and fractional slots.
std::vector<Column> typicalServers() {
    // A property left out of a column stays an empty text in the table, so the third server has
    // just its address, port and record, and the IPv6 servers have no record.
    return {
        {{Q3::pAddress, "203.0.113.7"},
         {Q3::pPort, "27960"},
         {Q3::pRecord, Q3::MakeRecord("203.0.113.7", 27960)},
         {Q3::pName, "^1Red^7 Arena"},
         {Q3::pPing, "48"},
         {Q3::pMap, "oa_dm4"},
         {Q3::pGameType, "CTF"},
         {Q3::pMod, "baseoa"},
         {Q3::pPublicSlots, "12"},
         {Q3::pPrivateSlots, "2"},
         {Q3::pPlayerCount, "3"},
         {Q3::pAdmin, "Ann"},
         {Q3::pEmail, "ann@example.invalid"},
         {Q3::pLocation, "Berlin"},
         {Q3::pMotd, "Be nice"},
         {Q3::pAllowDownload, "Yes"},
         {Q3::pAllowVote, "No"},
         {Q3::pGameStartup, "2026-12-31 23:59:00"},
         {Q3::pProtocol, "71"}},
        {{Q3::pAddress, "2001:db8::10"},
         {Q3::pPort, "27961"},
         {Q3::pName, "a|\\\"b|\\\\\"c"},
         {Q3::pPing, "120"},
         {Q3::pMap, "q3dm17"},
         {Q3::pGameType, "FFA"},
         {Q3::pMod, "None"},
         {Q3::pPublicSlots, "7.5"},
         {Q3::pPrivateSlots, "0"},
         {Q3::pPlayerCount, "0"},
         {Q3::pProtocol, "68"}},
        {{Q3::pAddress, "10.0.0.255"},
         {Q3::pPort, "65535"},
         {Q3::pRecord, Q3::MakeRecord("10.0.0.255", 65535)}},
        {{Q3::pAddress, "2a01:4f8:c0c:1::2"},
         {Q3::pPort, "27960"},
         {Q3::pName, "Six"},
         {Q3::pPing, "9"}},
    };
}
} // namespace

TEST(SavedTableBytes, TypicalServersAreWrittenAsBefore) {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string list = DosPath(dir.path()) + "\\slist.txt";
    const std::vector<Column> servers = typicalServers();
    TextArray2 table;
    // The table has one column more than there are servers and the last stays empty: 4 servers
    // take 5 columns, and the load below must still count 4.
    table.rows.assign(Q3::kPropertyCount, std::vector<std::string>(servers.size() + 1));
    for (size_t s = 0; s < servers.size(); ++s)
        for (const auto& [property, text] : servers[s])
            table.rows[size_t(property)][s] = text;
    // This first file is written through c_FileIO directly and serves only as input. The bytes
    // compared at the end come from c_Q3Net, after its own load and save.
    c_FileIO io;
    ASSERT_NE(io.OpenFile(list, c_FileIO::kBinaryWrite), 0);
    ASSERT_EQ(io.WriteArray2(table, Q3::pPlayers), 1);
    io.CloseFile();

    c_Q3Net net;
    net.setListFile(list);
    net.LoadServerList();
    ASSERT_EQ(net.ServerCount(), int(servers.size()));
    // With the input file gone, whatever is read below was written by SaveServerList. Otherwise a
    // save that did nothing could leave the input to be compared in its place.
    QFile::remove(dir.filePath(QStringLiteral("slist.txt")));
    net.SaveServerList();

    const std::string expected = readBytes(fixturePath(QStringLiteral("slist/typical.txt")));
    // An empty fixture would match an empty or unwritten list, so the test stops here rather than
    // pass on two empty texts.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("slist.txt"))), expected);
    // Loading and saving must also raise no message box; ScriptedDialogs collects those that
    // appear.
    EXPECT_TRUE(dialogs.messages.empty());
}
