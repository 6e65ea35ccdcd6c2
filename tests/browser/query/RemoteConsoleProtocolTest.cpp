// The remote console's request and reply as bytes.
#include "browser/query/RemoteConsoleProtocol.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {
// Four 0xFF bytes open the expected requests as well as the well-formed replies below, so the
// cases spell out only what follows them.
const std::string kHeader = "\xFF\xFF\xFF\xFF";

TEST(RconRequest, PasswordIsOneWordOfTheLine) {
    struct Case {
        std::string password;
        std::string command;
        std::string request;
    };
    const Case cases[] = {
        {"secret", "status", kHeader + "rcon secret status"},
        // The engine splits at blanks: a password holding one goes in double quotes.
        {"two words", "kick allbots", kHeader + "rcon \"two words\" kick allbots"},
        {"tab\there", "status", kHeader + "rcon \"tab\there\" status"},
        {"", "status", kHeader + "rcon \"\" status"},
        // The command goes as typed, quotes and all.
        {"pw", "say \"hi there\"", kHeader + "rcon pw say \"hi there\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        // An empty refusal means the pair may be sent. Request is compared only for pairs that
        // pass, since the other test expects a reason instead.
        EXPECT_EQ(Rcon::Refusal(c.password, c.command), "");
        EXPECT_EQ(Rcon::Request(c.password, c.command), c.request);
    }
}

TEST(RconRequest, WhatTheServerCannotReadIsRefusedBeforeSending) {
    // The s suffix on "zero\0x" keeps all six characters. Without it the string would end before
    // the zero byte and become the harmless password "zero".
    const std::pair<std::string, std::string> refused[] = {
        {"my\"pass", "status"}, {"\"", "status"},      {"line\nbreak", "status"},
        {"zero\0x"s, "status"}, {"100%", "status"},    {"caf\xE9", "status"},
        {"pw", "status\nquit"}, {"pw", "status\rquit"}};
    for (const auto& [password, command] : refused) {
        SCOPED_TRACE(password + " / " + command);
        EXPECT_NE(Rcon::Refusal(password, command), "");
    }
    EXPECT_NE(Rcon::Refusal("a\"b", "status").find("double quote"), std::string::npos);
}

TEST(RconReply, OnlyPrintRepliesCarryText) {
    EXPECT_EQ(Rcon::ReplyText(kHeader + "print\nBad rconpassword.\n"), "Bad rconpassword.\n");
    // A print reply without text gives an empty string, which is a result of its own: the replies
    // in the loop below give no value at all.
    EXPECT_EQ(Rcon::ReplyText(kHeader + "print\n"), "");
    // A zero byte inside the text must not cut it short, so the expected value needs the s suffix
    // too.
    EXPECT_EQ(Rcon::ReplyText(kHeader + "print\nzero\0inside"s), "zero\0inside"s);
    for (const std::string& other :
         {kHeader + "statusResponse\n\\sv_hostname\\x\n", kHeader + "print", "print\nhello"s,
          kHeader + "PRINT\nhello", ""s})
        EXPECT_FALSE(Rcon::ReplyText(other)) << other;
}
} // namespace
