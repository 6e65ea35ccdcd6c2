/*
 * Turns a join link, or the browser's command line, into a server address or a refusal in words.
 * ReadJoinLink peels off the scheme, the slashes and "connect/" in turn and stops at the first
 * part that does not fit, so ParseHostPort sees only text that passed the length and character
 * checks. ReadStartArguments sorts the arguments but does not check the link it returns; that is
 * left to ReadJoinLink, which LinkRefusalText also runs to find its reason.
 */
#include "browser/launch/JoinLink.h"

#include "core/TextCase.h"

#include <algorithm>

namespace {
constexpr std::string_view kScheme = "quake3:";
constexpr std::string_view kConnect = "connect/";
constexpr uint16_t kStandardPort = 27960;
// A host name has at most 253 characters; with brackets and a port the address is shorter
// than this. Longer text is no address, whatever it holds.
constexpr size_t kMaxAddress = 270;
constexpr size_t kShownLength = 200;

bool isAddressCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == ':' || c == '-' || c == '[' || c == ']';
}

JoinLink refused(std::string reason) {
    JoinLink link;
    link.refusal = std::move(reason);
    return link;
}
} // namespace

JoinLink ReadJoinLink(std::string_view link) {
    // A scheme is read without regard to case, as every URI's is.
    if (link.size() < kScheme.size() || !EqualsNoCase(link.substr(0, kScheme.size()), kScheme))
        return refused("it is no quake3:// link");
    std::string_view rest = link.substr(kScheme.size());
    // The slashes are optional, but from here on case counts: "QUAKE3:connect/" passes and
    // "quake3:Connect/" is refused.
    if (rest.starts_with("//"))
        rest.remove_prefix(2);
    if (!rest.starts_with(kConnect))
        return refused("it asks for nothing but \"connect/\" can do");
    rest.remove_prefix(kConnect.size());
    const std::string_view address = rest.substr(0, rest.find('?'));
    if (address.empty())
        return refused("it names no server");
    if (address.size() > kMaxAddress)
        return refused("the server's address is too long");
    if (!std::all_of(address.begin(), address.end(), isAddressCharacter))
        return refused("the server's address holds a character no address has");
    JoinLink read;
    // ok() looks at the refusal text alone, so a fault found by the parser has to be turned into
    // text here.
    read.address = ParseHostPort(address, kStandardPort);
    if (!read.address.ok())
        read.refusal = HostPortFaultText(read.address.fault);
    return read;
}

std::string JoinLinkOf(std::string_view address) {
    return "quake3://connect/" + std::string(address);
}

std::string ShownLink(std::string_view link) {
    std::string shown(link.substr(0, kShownLength));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    if (link.size() > kShownLength)
        shown += "...";
    return shown;
}

std::string LinkRefusalText(std::string_view link) {
    const JoinLink read = ReadJoinLink(link);
    if (read.ok())
        return {};
    return "FragWatch cannot open this link:\r\n" + ShownLink(link) + "\r\n(" + read.refusal + ").";
}

StartRequest ReadStartArguments(const std::vector<std::string>& arguments) {
    StartRequest request;
    std::vector<std::string> rest;
    // "/Restore" is dropped wherever it stands and in any case, before the arguments are counted.
    for (const std::string& argument : arguments)
        if (!EqualsNoCase(argument, "/Restore"))
            rest.push_back(argument);
    if (rest.empty())
        return request;
    // A lone "--connect" fits neither form and is refused rather than taken for a link.
    if (rest.size() == 2 && rest[0] == "--connect")
        request.link = JoinLinkOf(rest[1]);
    else if (rest.size() == 1 && rest[0] != "--connect")
        request.link = rest[0];
    else
        request.refusal = "FragWatch takes one quake3://connect/HOST:PORT link or "
                          "--connect HOST:PORT, nothing else";
    return request;
}
