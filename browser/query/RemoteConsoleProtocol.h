#pragma once
// The game's remote console over its connectionless datagrams, as pure functions over
// bytes: the request that carries a password and a command, and the "print" replies the
// server answers with (its output, errors included, in pieces of about 1000 bytes).
#include <optional>
#include <string>
#include <string_view>

namespace Rcon {

// Why the password and command cannot go out as typed; empty when they can. The engine
// splits the request into words, so a password may hold blanks inside double quotes but
// never a double quote itself; a line break or a zero byte would cut the request short,
// and the engine reads "%" and bytes above 127 as ".".
std::string Refusal(std::string_view password, std::string_view command);

// FF FF FF FF "rcon", the password (in double quotes when it holds a blank or is empty)
// and the command. Only for what Refusal lets through.
std::string Request(std::string_view password, std::string_view command);

// The text of one reply datagram (FF FF FF FF "print" LF and the text); nothing when
// the datagram is no such reply.
std::optional<std::string_view> ReplyText(std::string_view datagram);

} // namespace Rcon
