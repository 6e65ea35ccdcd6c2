#pragma once
// The short question every server answers, "getinfo", and its reply, as pure functions over
// bytes: the local-network search asks it of the whole subnet at once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Q3 {

constexpr std::string_view kInfoReplyHeader = "\xFF\xFF\xFF\xFFinfoResponse\n";

// FF FF FF FF "getinfo", a blank and the challenge the reply must carry back.
std::string InfoRequest(std::string_view challenge);

struct InfoReply {
    std::string info; // the info line as sent, from its first key on
    std::string challenge;
    std::string name;     // "hostname"
    std::string map;      // "mapname"
    std::string gameType; // "gametype", the number as sent
    std::string protocol;
    std::optional<int64_t> clients;
    std::optional<int64_t> maxClients;
    // The engine's own count of human players, on engines that send it.
    std::optional<int64_t> humans;
};

// The reply read, or nothing when it is none: another header, no info line, a line break
// inside it, or more than a status reply may hold (StatusReply.h). Values keep their first
// kMaxInfoValue bytes.
std::optional<InfoReply> ParseInfoReply(std::string_view datagram);

} // namespace Q3
