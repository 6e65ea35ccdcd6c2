// The info reply reader takes any bytes without fault, and what it reports holds.
#include "browser/query/InfoReply.h"
#include "browser/query/StatusReply.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

int FuzzOne(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const auto reply = Q3::ParseInfoReply(data);
    if (!reply)
        return 0;
    if (reply->info.size() >= size || reply->info.find('\n') != std::string::npos ||
        reply->name.size() > Q3::kMaxInfoValue || (reply->humans && *reply->humans < 0))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
