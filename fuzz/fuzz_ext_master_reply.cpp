// The extended master reply's reader takes any bytes without fault; every record is 6 or 18
// bytes of the input, never the end marker, and reads as an address of its family.
#include "browser/query/ExtendedMasterReply.h"
#include "browser/query/Q3Protocol.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

int FuzzOne(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    std::vector<std::string> records;
    Q3::MasterReplyRecords(data, records);
    size_t taken = 0;
    for (const std::string& record : records) {
        taken += record.size() + 1;
        if (record.size() != Q3::kAddressRecordSize && record.size() != Q3::kIPv6RecordSize)
            std::abort();
        const std::string text = Q3::AddressText(record);
        const bool v6 = record.size() == Q3::kIPv6RecordSize;
        if (record == std::string("EOT\0\0\0", 6) ||
            (v6 ? text.rfind("[", 0) != 0 || text.find("]:") == std::string::npos
                : Q3::RecordAddress(record).size() < 7))
            std::abort();
    }
    if (taken > size)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
