/*
 * Converts between 6-byte address records and "a.b.c.d:port" text, parsing so strictly that any
 * accepted text formats back to itself.
 */
#include "ServerAddress.h"

#include "Q3Protocol.h"

namespace Q3 {

std::string AddressText(std::string_view record) {
    return RecordAddress(record) + ':' + RecordPort(record);
}

std::string AddressRecord(std::string_view text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return {};
    const std::string_view port = text.substr(colon + 1);
    // Five digits at most keep the sum below 100000, so it cannot overflow; refusing a leading
    // zero also rules out port 0.
    if (port.empty() || port.size() > 5 || port.front() == '0')
        return {};
    unsigned value = 0;
    for (const char c : port) {
        if (c < '0' || c > '9')
            return {};
        value = value * 10 + unsigned(c - '0');
    }
    // "70000" gets this far, and the cast below would wrap it to 4464.
    if (value > 65535)
        return {};
    const std::string_view address = text.substr(0, colon);
    std::string record = MakeRecord(address, static_cast<uint16_t>(value));
    // MakeRecord takes the leading address only; the whole text must be one.
    if (record.empty() || RecordAddress(record) != address || !IsServerRecord(record))
        return {};
    return record;
}

} // namespace Q3
