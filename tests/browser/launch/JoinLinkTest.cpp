// Reading quake3://connect/ links and the browser's command line: what the game's newer
// engines take is taken, and everything else (above all what could reach a game as a
// command) is refused with a reason.
#include "browser/launch/JoinLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// One accepted link and the address it must give. The host is expected without the brackets an
// IPv6 link carries, and a link that names no port must give 27960.
struct Taken {
    std::string link;
    std::string host;
    uint16_t port;
};

class TakenLinks : public ::testing::TestWithParam<Taken> {};

TEST_P(TakenLinks, GiveTheServer) {
    const JoinLink read = ReadJoinLink(GetParam().link);
    // A refused link stops the case here and prints its reason, so host and port are compared only
    // for a link that was read.
    ASSERT_TRUE(read.ok()) << read.refusal;
    EXPECT_EQ(read.address.host, GetParam().host);
    EXPECT_EQ(read.address.port, GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(
    JoinLink, TakenLinks,
    ::testing::Values(Taken{"quake3://connect/203.0.113.5:27961", "203.0.113.5", 27961},
                      Taken{"quake3:connect/203.0.113.5:27961", "203.0.113.5", 27961},
                      Taken{"QUAKE3://connect/203.0.113.5", "203.0.113.5", 27960},
                      Taken{"quake3://connect/play-1.example.org:1?password=x;quit",
                            "play-1.example.org", 1},
                      Taken{"quake3://connect/[::1]:65535", "::1", 65535},
                      Taken{"quake3://connect/[2001:db8::7]?", "2001:db8::7", 27960}));

class RefusedLinks : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusedLinks, SayWhy) {
    const JoinLink read = ReadJoinLink(GetParam());
    EXPECT_FALSE(read.ok()) << read.address.host;
    EXPECT_FALSE(read.refusal.empty());
    EXPECT_TRUE(read.address.host.empty() || !read.ok());
}

INSTANTIATE_TEST_SUITE_P(
    JoinLink, RefusedLinks,
    ::testing::Values(
        "quake3://connect/1.2.3.4;quit", "quake3://connect/1.2.3.4 +exec x",
        "quake3://connect/1.2.3.4:27960 +exec evil.cfg", "quake3://connect/\"1.2.3.4\"",
        "quake3://connect/'1.2.3.4'", "quake3://connect/+exec", "quake3://connect/$(touch x)",
        "quake3://connect/`id`", "quake3://connect/1.2.3.4\n+exec x", "quake3://connect/1.2.3.4\r",
        "quake3://connect/1.2.3.4:27960/", "quake3://connect/" + std::string(10000, 'a'),
        "quake3://connect/" + std::string(10000, 'a') + ":27960", "quake3://connect/1.2.3.4:0",
        "quake3://connect/1.2.3.4:70000", "quake3://connect/1.2.3.4:", "quake3://connect/:27960",
        "quake3://connect/", "quake3://connect/?1.2.3.4", "quake3://connect",
        "quake3://join/1.2.3.4", "quake3:///connect/1.2.3.4", "quake3://connect/::1:27960",
        "quake3://connect/[::1", "quake3://connect/[1.2.3.4]:27960", "quake3://connect/%5B::1%5D",
        "quake3://connect/1.2.3.4%00", std::string("quake3://connect/1.2\0.3", 23),
        "quake3://connect/1.2.3.4.5", "http://connect/1.2.3.4", "file:///etc/passwd",
        "quake2://connect/1.2.3.4", "xquake3://connect/1.2.3.4", "quake3", "", "--help"));

TEST(JoinLink, ACopiedLinkReadsBackAndAShownOneIsHarmless) {
    for (const std::string address : {"203.0.113.5:27960", "[::1]:27961"}) {
        const std::string link = JoinLinkOf(address);
        EXPECT_EQ(link, "quake3://connect/" + address);
        EXPECT_TRUE(ReadJoinLink(link).ok()) << link;
    }
    // Each control character becomes one question mark, here the line feed, the tab and 0x7f, so a
    // shown link stays on one line.
    EXPECT_EQ(ShownLink("quake3://connect/a\nb\tc\x7f"), "quake3://connect/a?b?c?");
    const std::string shown = ShownLink(std::string(10000, 'a'));
    EXPECT_LT(shown.size(), 300u);
    EXPECT_TRUE(shown.ends_with("..."));
    // An empty text means that the link is accepted; a refusal has to quote the link it is about.
    EXPECT_TRUE(LinkRefusalText("quake3://connect/1.2.3.4").empty());
    const std::string refusal = LinkRefusalText("quake3://connect/1.2.3.4;quit");
    EXPECT_NE(refusal.find("quake3://connect/1.2.3.4;quit"), std::string::npos) << refusal;
}

TEST(JoinLink, TheCommandLineTakesOneLinkOrConnectAndNothingElse) {
    struct Case {
        std::vector<std::string> arguments;
        std::string link;
        bool refused;
    };
    const std::vector<Case> cases = {
        {{}, "", false},
        // The launch's batch file starts the browser again so.
        {{"/Restore"}, "", false},
        {{"quake3://connect/1.2.3.4:5"}, "quake3://connect/1.2.3.4:5", false},
        {{"/Restore", "quake3:connect/x"}, "quake3:connect/x", false},
        {{"--connect", "1.2.3.4:5"}, "quake3://connect/1.2.3.4:5", false},
        // Read as a link, and so refused with the link shown.
        {{"--connect=1.2.3.4"}, "--connect=1.2.3.4", false},
        {{"--connect"}, "", true},
        {{"--connect", "a", "b"}, "", true},
        {{"quake3://connect/a", "quake3://connect/b"}, "", true},
    };
    for (const Case& c : cases) {
        const StartRequest request = ReadStartArguments(c.arguments);
        EXPECT_EQ(request.link, c.link) << testing::PrintToString(c.arguments);
        EXPECT_EQ(!request.refusal.empty(), c.refused) << testing::PrintToString(c.arguments);
    }
}
} // namespace
