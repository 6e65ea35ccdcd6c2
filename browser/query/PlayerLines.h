#pragma once
// The player lines of a status reply: score, blank, ping, blank, quoted name, each line
// ending in a line feed. The engine gives its bots a ping of 0.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Q3 {

struct PlayerLine {
    int64_t score = 0;
    int64_t ping = 0;
    std::string name; // as sent, colour codes and all
    bool IsBot() const { return ping == 0; }
};

// The lines of the text that read as player lines, in order; every other piece is
// left out. lineIndex, when given, gets each line's position among all the pieces.
std::vector<PlayerLine> PlayerLines(std::string_view text,
                                    std::vector<size_t>* lineIndex = nullptr);
// True when the text holds at least one line and every line reads as a player line.
bool HoldsOnlyPlayerLines(std::string_view text);

} // namespace Q3
