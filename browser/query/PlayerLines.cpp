/*
 * Cuts a block of text at its line feeds and tries to read each piece as a score, a ping and a
 * quoted name. One walker feeds both public functions: the first collects the pieces that can be
 * read, the second asks whether all of them can.
 */
#include "PlayerLines.h"

#include <charconv>

namespace Q3 {
namespace {

// On success the number and the blanks before it are cut from rest, so the next call reads the
// next number. On failure, including a number too large for 64 bits, rest stays as it was.
bool readNumber(std::string_view& rest, int64_t& value) {
    size_t start = 0;
    while (start < rest.size() && rest[start] == ' ')
        ++start;
    const char* first = rest.data() + start;
    const auto [end, error] = std::from_chars(first, rest.data() + rest.size(), value);
    if (error != std::errc() || end == first)
        return false;
    rest.remove_prefix(size_t(end - rest.data()));
    return true;
}

// score ping "name": the name is what follows the first double quote, without quotes.
bool readLine(std::string_view line, PlayerLine& player) {
    if (!readNumber(line, player.score) || !readNumber(line, player.ping))
        return false;
    const size_t quote = line.find('"');
    if (quote == std::string_view::npos)
        return false;
    player.name.clear();
    for (const char c : line.substr(quote + 1))
        if (c != '"')
            player.name += c;
    return true;
}

// A closing line feed adds no empty last piece: "a\nb\n" visits two lines. Empty lines in between
// are visited and counted.
template <typename Visit> void eachLine(std::string_view text, Visit visit) {
    size_t index = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        visit(text.substr(0, end), index++);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}
} // namespace

std::vector<PlayerLine> PlayerLines(std::string_view text, std::vector<size_t>* lineIndex) {
    std::vector<PlayerLine> players;
    eachLine(text, [&](std::string_view line, size_t index) {
        PlayerLine player;
        if (!readLine(line, player))
            return;
        players.push_back(std::move(player));
        if (lineIndex)
            lineIndex->push_back(index);
    });
    return players;
}

bool HoldsOnlyPlayerLines(std::string_view text) {
    bool any = false;
    bool all = true;
    eachLine(text, [&](std::string_view line, size_t) {
        PlayerLine player;
        any = true;
        all = all && readLine(line, player);
    });
    return any && all;
}

} // namespace Q3
