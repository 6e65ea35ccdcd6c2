/*
 * Turns a password and a command into one remote console datagram, and a reply datagram back into
 * text, with no socket and no state of its own. A caller passes both texts to Refusal first and
 * sends what Request makes of them only when the refusal is empty, for Request checks nothing
 * itself.
 */
#include "browser/query/RemoteConsoleProtocol.h"

namespace Rcon {

namespace {
constexpr std::string_view kOutOfBand("\xFF\xFF\xFF\xFF", 4);
constexpr std::string_view kPrintHeader("\xFF\xFF\xFF\xFFprint\n", 10);

bool holdsLineEnd(std::string_view text) {
    // The length 3 keeps the zero byte in the set; without it the view would end before that byte.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The engine reads "%" and every byte above 127 of a request as ".", so such a password
// could never match.
bool holdsUnreadable(std::string_view text) {
    for (const char c : text)
        if (c == '%' || static_cast<unsigned char>(c) > 127)
            return true;
    return false;
}

// The engine splits words at every byte up to the blank.
bool needsQuotes(std::string_view password) {
    // Left bare, an empty password would vanish between the blanks and the command's first word
    // would be read as the password.
    if (password.empty())
        return true;
    for (const char c : password)
        if (static_cast<unsigned char>(c) <= ' ')
            return true;
    return false;
}
} // namespace

std::string Refusal(std::string_view password, std::string_view command) {
    if (password.find('"') != std::string_view::npos)
        return "The password holds a double quote (\"), which the server cannot be sent.";
    if (holdsLineEnd(password))
        return "The password holds a line break, which the server cannot be sent.";
    if (holdsUnreadable(password))
        return "The password holds \"%\" or a letter outside ASCII, which the server reads "
               "as \".\".";
    if (holdsLineEnd(command))
        return "The command holds a line break; send one line at a time.";
    return {};
}

std::string Request(std::string_view password, std::string_view command) {
    std::string request(kOutOfBand);
    request += "rcon ";
    if (needsQuotes(password)) {
        request += '"';
        request += password;
        request += '"';
    } else {
        request += password;
    }
    request += ' ';
    request += command;
    return request;
}

std::optional<std::string_view> ReplyText(std::string_view datagram) {
    // substr stops at the end of a shorter datagram, so that one compares unequal instead of
    // throwing. The text returned is a view into the caller's bytes.
    if (datagram.substr(0, kPrintHeader.size()) != kPrintHeader)
        return std::nullopt;
    return datagram.substr(kPrintHeader.size());
}

} // namespace Rcon
