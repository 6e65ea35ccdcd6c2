// The array readers take any text without fault: a damaged one is refused with the
// subscript error (the overflow error for a header number beyond the whole numbers), and
// what they read writes back and reads again unchanged.
#include "core/TextArrays.h"
#include "core/platform/PlatformError.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <optional>

namespace {
void check(bool holds) {
    if (!holds)
        std::abort();
}

// What read gives, or nothing when it refuses the text as damaged.
template <typename Read> auto readOrRefuse(Read read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const PlatformError& error) {
        check(error.number() == ErrNo::SubscriptOutOfRange || error.number() == ErrNo::Overflow);
        return std::nullopt;
    }
}
} // namespace

int FuzzOne(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    // The last byte picks the row the 2-D reader skips (-1: none), as callers pass one.
    const int32_t lSkip = size ? int32_t(bytes[size - 1] % 16) - 1 : -1;

    if (const auto one = readOrRefuse([&] { return TextArrays::ReadArray(data); }))
        check(TextArrays::ReadArray(TextArrays::ArrayText(*one)) == *one);

    if (const auto two = readOrRefuse([&] { return TextArrays::ReadArray2(data, lSkip); })) {
        for (const auto& row : two->rows)
            check(int32_t(row.size()) == two->ub2() + 1);
        // A table that stores no cell (no columns, or its only row skipped) is its header
        // alone, and the reader holds the size a header may claim to the text's: such a
        // table reads back only while it is small.
        const int64_t rows = two->ub1() + 1;
        const int64_t storedRows = rows - (lSkip >= 0 && lSkip < rows ? 1 : 0);
        if (storedRows * (two->ub2() + 1) > 0)
            check(TextArrays::ReadArray2(TextArrays::Array2Text(*two, lSkip), lSkip).rows ==
                  two->rows);
    }

    const std::vector<std::string> lines = TextArrays::ReadLines(data);
    check(lines.empty() == data.empty());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
