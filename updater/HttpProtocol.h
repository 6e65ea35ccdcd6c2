#pragma once
// The HTTP/1.0 exchange of the Updater as pure functions over bytes: the request, the
// header block, header values and the status line. Sockets live elsewhere.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Http {

// "GET " path name " HTTP/1.0" CR LF CR LF, with no header lines. Bytes that cannot
// stand in a request line are percent-encoded; a backslash in the name becomes "/".
std::string Request(std::string_view webPath, std::string_view name);

// Where the body begins: just past the first CR LF CR LF at or after from, or npos.
size_t BodyOffset(std::string_view data, size_t from = 0);

// The value of the first header called name (found anywhere, case ignored) up to the
// next CR LF, blanks trimmed; empty when the name does not occur. Nothing when the
// name occurs but no CR LF follows it yet.
std::optional<std::string> HeaderValue(std::string_view data, std::string_view name);

// Characters 10 to 12 of the data when it is longer than 12 characters, otherwise "0".
std::string StatusCode(std::string_view data);

// A Content-Length value as a byte count: plain decimal digits that fit 32 bits.
std::optional<int32_t> ContentLength(std::string_view value);

// The port of an update server written without one.
constexpr uint16_t kDefaultPort = 80;

} // namespace Http
