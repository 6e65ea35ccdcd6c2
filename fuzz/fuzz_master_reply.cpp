// The master reply parser takes any bytes without fault; every record is 6 bytes of the
// input and never the end marker.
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
    Q3::MasterRecords(data, records);
    if (records.size() * 7 > size)
        std::abort();
    for (const std::string& record : records) {
        if (record.size() != 6 || record == std::string("EOT\0\0\0", 6))
            std::abort();
        if (Q3::RecordAddress(record).size() < 7 || Q3::RecordPort(record) == "0")
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
