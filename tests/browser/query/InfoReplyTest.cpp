/*
 * Feeds ParseInfoReply captured and hand-made datagrams and checks which are read and which give
 * no reply at all. A datagram must start with kHeader and a backslash; the key and value pairs
 * after it fill the reply's fields. Damage to the info line's form drops the whole reply, while an
 * odd value affects only its own field.
 */
#include "browser/query/InfoReply.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string capture(const char* name) {
    return readBytes(fixturePath(QStringLiteral("openarena/") + QLatin1String(name)));
}
const std::string kHeader = "\xFF\xFF\xFF\xFFinfoResponse\n";
} // namespace

TEST(InfoReply, ARealServersAnswerIsRead) {
    const auto reply = Q3::ParseInfoReply(capture("oa-getinfo-ffa.bin"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->challenge, "xyz123");
    EXPECT_EQ(reply->name, "^1OA FFA^7 test 0");
    EXPECT_EQ(reply->map, "oa_dm1");
    EXPECT_EQ(reply->gameType, "0");
    EXPECT_EQ(reply->protocol, "71");
    EXPECT_EQ(reply->maxClients, 8);
    EXPECT_EQ(reply->clients, 0);
    // The human count is optional, and an empty one would not equal 0, so this also shows that the
    // server sent it.
    EXPECT_EQ(reply->humans, 0);
    EXPECT_EQ(Q3::InfoRequest("xyz123"), "\xFF\xFF\xFF\xFFgetinfo xyz123");
}

TEST(InfoReply, EveryTruncationOfACaptureIsReadOrDroppedWhole) {
    const std::string whole = capture("oa-getinfo-ffa.bin");
    for (size_t n = 0; n < whole.size(); ++n) {
        const auto reply = Q3::ParseInfoReply(whole.substr(0, n));
        // Short of its info line's backslash a reply is none; after it, a prefix of the line.
        EXPECT_EQ(bool(reply), n > kHeader.size()) << n;
        if (reply) {
            // The info text starts behind the leading backslash, hence the one added to the
            // header's size.
            EXPECT_EQ(whole.compare(kHeader.size() + 1, reply->info.size(), reply->info), 0);
        }
    }
}

TEST(InfoReply, WhatIsNoAnswerIsDropped) {
    struct Case {
        const char* why;
        std::string datagram;
    };
    // A line break is refused only with more text behind it; the next test ends its line with one
    // and is read.
    const Case cases[] = {
        {"a status reply", "\xFF\xFF\xFF\xFFstatusResponse\n\\sv_hostname\\A"},
        {"no info line", kHeader},
        {"no backslash first", kHeader + "hostname\\A"},
        {"a line break inside", kHeader + "\\hostname\\A\nB\\protocol\\71"},
        {"too long", kHeader + "\\hostname\\" + std::string(20000, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Q3::ParseInfoReply(c.datagram)) << c.why;
}

TEST(InfoReply, HumansOnlyFromAPlainCountAndLongValuesCut) {
    const auto without = Q3::ParseInfoReply(capture("oa-getinfo-tourney-needpass-nochallenge.bin"));
    ASSERT_TRUE(without);
    EXPECT_EQ(without->challenge, "");
    // A value of 2000 characters is cut to 1023 and the reply kept, unlike the 20000 above, which
    // drop it. The count of -3 leaves humans empty without harming the other fields.
    const auto odd = Q3::ParseInfoReply(kHeader + "\\g_humanplayers\\-3\\hostname\\" +
                                        std::string(2000, 'n') + "\n");
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->humans);
    EXPECT_EQ(odd->name.size(), 1023u);
    EXPECT_EQ(Q3::ParseInfoReply(kHeader + "\\g_humanplayers\\3")->humans, 3);
}
