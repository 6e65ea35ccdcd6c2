#pragma once
// A server's status reply read into its record.
#include "browser/query/ServerRecord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Q3 {

// What one status reply can bring is held to the engine's own limits, so that a server
// cannot make the browser keep or draw more: the reply counts up to its largest message,
// kMaxStatusBytes (the player lines end at the last whole line within it), and each
// value of the info line keeps its first kMaxInfoValue bytes (an info string is at most
// 1024 bytes with its end).
constexpr size_t kMaxStatusBytes = 16384;
constexpr size_t kMaxInfoValue = 1023;

// Parses one status reply into record, updating it in place. Returns true when the
// reply was taken whole (the caller then reports the server); false when it was
// dropped, in which case the fields read before the fault stay set.
bool ParseStatusReply(std::string_view data, std::string_view protocol, int64_t ping,
                      ServerRecord& record);

} // namespace Q3
