// The HTTP answer's header block and status line are read from any bytes without fault.
// Finding the header end piece by piece, as the download does while data arrives, gives
// the same place as finding it in the whole answer; values come out trimmed and on one
// line; a request for any file name stays one request line.
#include "core/HostPort.h"
#include "fuzz/FuzzSupport.h"
#include "updater/HttpProtocol.h"

#include <algorithm>
#include <cstdlib>

namespace {
void check(bool holds) {
    if (!holds)
        std::abort();
}

constexpr std::string_view kHeaderNames[] = {
    "Content-Length:", "Content-Type:", "Server:", "Location:", "Date:", ""};

// The header end as found while the answer arrives in pieces of the given size.
size_t bodyOffsetInPieces(std::string_view data, size_t piece) {
    size_t scanned = 0;
    for (size_t have = std::min(piece, data.size());; have = std::min(have + piece, data.size())) {
        const std::string_view arrived = data.substr(0, have);
        const size_t end = Http::BodyOffset(arrived, scanned > 3 ? scanned - 3 : 0);
        if (end != std::string_view::npos || have == data.size())
            return end;
        scanned = arrived.size();
    }
}

void checkValue(std::string_view head, std::string_view name) {
    const std::optional<std::string> value = Http::HeaderValue(head, name);
    if (!value)
        return;
    check(value->find("\r\n") == std::string::npos);
    check(value->empty() || (value->front() != ' ' && value->back() != ' '));
    if (const std::optional<int32_t> length = Http::ContentLength(*value)) {
        check(*length >= 0);
        const size_t digits = value->find_first_not_of('0');
        check(std::to_string(*length) ==
              (digits == std::string::npos ? std::string("0") : value->substr(digits)));
    }
}

void checkRequest(std::string_view name) {
    const std::string request = Http::Request("/updates/", name);
    const std::string_view head = "GET ", tail = " HTTP/1.0\r\n\r\n";
    check(request.starts_with(head) && request.ends_with(tail));
    const std::string_view path(request.data() + head.size(),
                                request.size() - head.size() - tail.size());
    check(std::all_of(path.begin(), path.end(), [](char c) {
        return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x7F;
    }));
}
} // namespace

int FuzzOne(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const size_t end = Http::BodyOffset(data);
    check(end == std::string_view::npos || (end >= 4 && end <= size));
    for (size_t piece : {size_t(1), size_t(7), size_t(1460)})
        check(bodyOffsetInPieces(data, piece) == end);

    const std::string_view head = data.substr(0, end == std::string_view::npos ? size : end);
    for (std::string_view name : kHeaderNames)
        checkValue(head, name);
    const std::string code = Http::StatusCode(head);
    check(head.size() > 12 ? code == head.substr(9, 3) : code == "0");

    const std::string_view firstLine = data.substr(0, data.find("\r\n"));
    checkRequest(firstLine);
    const HostPort server = ParseHostPort(firstLine, Http::kDefaultPort);
    if (server.ok())
        check(!server.host.empty() && server.port != 0 &&
              server.host.find_first_of(" \t\r\n/\\[]") == std::string::npos);
    else
        check(!HostPortFaultText(server.fault).empty());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
