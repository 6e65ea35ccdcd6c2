/*
 * Builds the "getinfo" question and takes its reply apart. A datagram has to pass the checks on
 * size, header and shape before any value is looked up; one that fails gives nothing at all. After
 * that a missing or odd value does not reject the reply: texts are cut to a maximum length, and
 * counts that are not plain digits stay unset.
 */
#include "browser/query/InfoReply.h"

#include "browser/query/Q3Protocol.h"
#include "browser/query/StatusReply.h"
#include "core/TextCase.h"

#include <algorithm>

namespace Q3 {

namespace {
std::string valueOf(std::string_view info, std::string_view key) {
    const std::string_view value = InfoValue(info, key);
    return std::string(value.substr(0, std::min(value.size(), kMaxInfoValue)));
}

// A count the engine writes as a plain decimal number; anything else is none.
std::optional<int64_t> countOf(std::string_view info, std::string_view key) {
    // Nine digits at most, so the largest count is 999999999. A sign, a blank or a decimal point
    // makes the count unset, not zero.
    const std::string_view value = InfoValue(info, key);
    if (value.empty() || value.size() > 9 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return WholeNumber(value);
}
} // namespace

std::string InfoRequest(std::string_view challenge) {
    return "\xFF\xFF\xFF\xFFgetinfo " + std::string(challenge);
}

std::optional<InfoReply> ParseInfoReply(std::string_view datagram) {
    // The size must exceed the header's, so at least one byte is left and back() below has
    // something to read.
    if (datagram.size() > kMaxStatusBytes || datagram.size() <= kInfoReplyHeader.size() ||
        !EqualsNoCase(datagram.substr(0, kInfoReplyHeader.size()), kInfoReplyHeader))
        return std::nullopt;
    std::string_view info = datagram.substr(kInfoReplyHeader.size());
    // Just one line end is taken off; a second one is still there for HasLineBreak and rejects the
    // reply.
    if (info.back() == '\n') // some engines end the line
        info.remove_suffix(1);
    if (info.empty() || info.front() != '\\' || HasLineBreak(info))
        return std::nullopt;
    // The values are looked up in a line without its leading backslash: "\mapname\q3dm17" becomes
    // "mapname\q3dm17".
    info.remove_prefix(1);
    InfoReply reply;
    reply.info.assign(info);
    reply.challenge = valueOf(info, "challenge");
    reply.name = valueOf(info, "hostname");
    reply.map = valueOf(info, "mapname");
    reply.gameType = valueOf(info, "gametype");
    reply.protocol = valueOf(info, "protocol");
    reply.clients = countOf(info, "clients");
    reply.maxClients = countOf(info, "sv_maxclients");
    reply.humans = countOf(info, "g_humanplayers");
    return reply;
}

} // namespace Q3
