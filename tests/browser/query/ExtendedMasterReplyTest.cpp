#include "browser/query/ExtendedMasterReply.h"
#include "browser/query/Q3Protocol.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {
const std::string kHeader = "\xFF\xFF\xFF\xFFgetserversExtResponse";
const std::string kEnd("\\EOT\0\0\0", 7);

std::vector<std::string> texts(const std::string& data) {
    std::vector<std::string> records;
    Q3::MasterReplyRecords(data, records);
    std::vector<std::string> result;
    for (const std::string& record : records)
        result.push_back(Q3::AddressText(record));
    return result;
}

std::string entry(const char* address) {
    const std::string record = Q3::AddressRecord(address);
    return (Q3::IsIPv6Record(record) ? "/" : "\\") + record;
}
} // namespace

// Every cut of a two-family reply gives the entries wholly inside it, in order: a cut-off
// entry is never read, the end marker never listed.
TEST(ExtMasterReply, EveryTruncationOfATwoFamilyReply) {
    const std::string reply = readBytes(fixturePath("master/getserversExt-two-families.bin"));
    ASSERT_EQ(reply.size(), 103u);
    const std::vector<std::string> all = {"127.0.142.1:27960", "[::1]:27961", "127.0.142.2:27996",
                                          "[2001:db8::5c2f]:27960", "[::1]:27962"};
    EXPECT_EQ(texts(reply), all);
    // Where each entry ends, after the header.
    std::vector<size_t> ends;
    size_t at = kHeader.size();
    for (const std::string& text : all)
        ends.push_back(at += entry(text.c_str()).size());
    for (size_t n = 0; n <= reply.size(); ++n) {
        SCOPED_TRACE(n);
        size_t whole = 0;
        while (whole < ends.size() && ends[whole] <= n)
            ++whole;
        EXPECT_EQ(texts(reply.substr(0, n)),
                  std::vector<std::string>(all.begin(), all.begin() + long(whole)));
    }
}

TEST(ExtMasterReply, DamageEndsItsDatagramOnly) {
    const std::string v6 = entry("[::1]:27961");
    const std::string v4 = entry("127.0.142.3:27960");
    struct Case {
        std::string data;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        // Another byte where an entry begins ends the datagram; the next goes on.
        {kHeader + v6 + "X" + v4 + kHeader + v4 + kEnd, {"[::1]:27961", "127.0.142.3:27960"}},
        // The end marker ends a datagram, whatever follows it in the buffer.
        {kHeader + v6 + kEnd + v4 + kHeader + v4, {"[::1]:27961", "127.0.142.3:27960"}},
        // Older masters mark every datagram.
        {kHeader + v4 + kEnd + kHeader + v6 + kEnd, {"127.0.142.3:27960", "[::1]:27961"}},
        {kHeader, {}},
        {kHeader + "/", {}},
        {"\xFF\xFF\xFF\xFFgetserversExtResponsX" + v6, {}},
        // The plain reply's reader serves the plain reply.
        {"\xFF\xFF\xFF\xFFgetserversResponse" + v4 + kEnd, {"127.0.142.3:27960"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.data));
        EXPECT_EQ(texts(c.data), c.records);
    }
}

TEST(ExtMasterReply, RequestAndAddressTexts) {
    EXPECT_EQ(Q3::ExtListRequest("Quake3Arena", 71, true, true, Q3::AddressFamilies::Both),
              "\xFF\xFF\xFF\xFFgetserversExt Quake3Arena 71 empty full");
    EXPECT_EQ(Q3::ExtListRequest("Quake3Arena", 68, false, true, Q3::AddressFamilies::IPv6),
              "\xFF\xFF\xFF\xFFgetserversExt Quake3Arena 68 full ipv6");
    EXPECT_EQ(Q3::ExtListRequest("Q", 68, false, false, Q3::AddressFamilies::IPv4),
              "\xFF\xFF\xFF\xFFgetserversExt Q 68 ipv4");
    // The texts users and the settings keep, read back to the same record.
    for (const char* text : {"[::1]:27961", "[2001:db8::5c2f]:27960", "127.0.142.9:1"}) {
        SCOPED_TRACE(text);
        const std::string record = Q3::AddressRecord(text);
        ASSERT_FALSE(record.empty());
        EXPECT_EQ(Q3::AddressText(record), text);
    }
    for (const char* refused :
         {"::1:27960", "[::1]", "[::1]:0", "[::]:27960", "[ff02::1]:27960", "[fe80::1%lo]:27960",
          "[::1]:027960", " [::1]:27960", "[127.0.0.1]:27960"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(Q3::AddressRecord(refused), "");
    }
}
