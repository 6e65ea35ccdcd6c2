#include "browser/query/ExtendedMasterReply.h"

#include "browser/query/Q3Protocol.h"

namespace Q3 {

namespace {
constexpr std::string_view kExtListHeader = "\xFF\xFF\xFF\xFFgetserversExtResponse";
constexpr std::string_view kEndMarker{"EOT\0\0\0", 6};

// The length of the record after an entry's first byte; 0 for no entry.
size_t entryLength(char first) {
    return first == '\\' ? kAddressRecordSize : first == '/' ? kIPv6RecordSize : 0;
}
} // namespace

bool IsExtListReply(std::string_view datagram) {
    return datagram.substr(0, kExtListHeader.size()) == kExtListHeader;
}

void ExtMasterRecords(std::string_view data, std::vector<std::string>& records) {
    size_t p = 0;
    while ((p = data.find(kExtListHeader, p)) != std::string_view::npos) {
        p += kExtListHeader.size();
        while (p < data.size()) {
            const size_t length = entryLength(data[p]);
            if (length == 0)
                break; // the rest of this datagram is no list
            if (data.size() - p - 1 < length)
                return; // a cut-off entry
            const std::string_view record = data.substr(p + 1, length);
            p += 1 + length;
            if (record == kEndMarker)
                break;
            records.emplace_back(record);
        }
    }
}

void MasterReplyRecords(std::string_view data, std::vector<std::string>& records) {
    if (IsExtListReply(data))
        ExtMasterRecords(data, records);
    else
        MasterRecords(data, records);
}

} // namespace Q3
