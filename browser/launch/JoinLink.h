#pragma once
// Links that ask to join a game server, as web pages and chats carry them, and the
// browser's command line that brings them. A link is "quake3://connect/HOST:PORT" (or
// "quake3:connect/HOST:PORT"), read as the game's newer engines read it: the host may
// hold only letters, digits, ".", ":", "-", "[" and "]" (so "[v6]:port" works), anything
// from "?" on is ignored, and the port is 27960 when none is given. Whatever else a link
// holds refuses it, with the reason, so that nothing of it reaches a game.
#include "core/HostPort.h"

#include <string>
#include <string_view>
#include <vector>

struct JoinLink {
    HostPort address;    // the server; sound only when the link was taken
    std::string refusal; // why the link was refused, in a few words; empty when taken
    bool ok() const { return refusal.empty(); }
};

JoinLink ReadJoinLink(std::string_view link);

// The link that joins the server at address ("a.b.c.d:port" or "[v6]:port").
std::string JoinLinkOf(std::string_view address);

// A link as a message may show it: control characters as "?", a long one cut short.
std::string ShownLink(std::string_view link);
// The message that refuses a link, showing it and the reason; empty when it is taken.
std::string LinkRefusalText(std::string_view link);

// What the browser was started with: no request, a link to join, or a refusal. The
// launch's batch file starts the browser again with "/Restore", which asks for nothing.
struct StartRequest {
    std::string link;    // the join link given; empty when none
    std::string refusal; // what is wrong with the command line; empty when nothing
};
// Reads the arguments after the program's name: none, "/Restore", one link, or
// "--connect HOST:PORT" (the link's HOST:PORT alone).
StartRequest ReadStartArguments(const std::vector<std::string>& arguments);
