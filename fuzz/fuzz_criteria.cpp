// The criteria text: any text reads into the fields without fault, the same text
// always gives the same fields, and any server record can be matched against them.
#include "browser/query/Q3Criteria.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
bool sameFields(const Q3Criteria& a, const Q3Criteria& b) {
    return a.cGametype == b.cGametype && a.cName == b.cName && a.cMod == b.cMod &&
           a.cMap == b.cMap && a.cPing == b.cPing && a.cIn == b.cIn && a.cCountry == b.cCountry;
}
} // namespace

int FuzzOne(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    // The text up to a zero byte; what follows fills a server's properties.
    const size_t cut = data.find('\0');
    const std::string_view text = data.substr(0, cut);
    Q3Criteria first;
    first.Parse(Q3Criteria::kDefaultText);
    first.Parse(text);
    Q3Criteria again;
    again.Parse(Q3Criteria::kDefaultText);
    again.Parse(text);
    if (!sameFields(first, again))
        std::abort();

    // Read as a column of the saved table, as a damaged "slist.txt" would be.
    Q3::SavedRow row{};
    std::string_view rest =
        cut == std::string_view::npos ? std::string_view() : data.substr(cut + 1);
    for (std::string& property : row) {
        const size_t end = rest.find('\0');
        property = std::string(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    first.Matches(Q3::FromSavedRow(row));
    (void)first.SubHeaderText();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
