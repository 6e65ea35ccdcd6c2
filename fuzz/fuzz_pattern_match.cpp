// The pattern match takes any pattern and text without fault; a pattern without special
// characters matches exactly its own text.
#include "browser/query/PatternMatch.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

int FuzzOne(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const size_t cut = data.find('\0');
    const std::string_view pattern = data.substr(0, cut);
    const std::string_view text = cut == std::string_view::npos ? data : data.substr(cut + 1);
    const bool match = PatternMatch(text, pattern);
    if (pattern.find_first_of("*?#[") == std::string_view::npos && pattern == text && !match)
        std::abort();
    if (PatternMatch(text, "*") != true)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
