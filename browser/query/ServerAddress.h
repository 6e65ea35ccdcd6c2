#pragma once
// A game server's address as the user sees and the settings keep it: "a.b.c.d:port".
#include <string>
#include <string_view>

namespace Q3 {

// "a.b.c.d:port" of a 6-byte address record.
std::string AddressText(std::string_view record);
// The 6-byte record of "a.b.c.d:port" (decimal port 1 to 65535, nothing around it);
// empty when the text is no game server's address.
std::string AddressRecord(std::string_view text);

} // namespace Q3
