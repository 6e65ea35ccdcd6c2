#include "core/TextArrays.h"

#include "core/TextNumber.h"
#include "core/platform/PlatformError.h"

namespace TextArrays {
namespace {
constexpr std::string_view kCrLf = "\r\n";

// The parts of a text split at the separator (n separators give n + 1 parts; an empty
// text gives none), handed out one at a time so that no list of them is ever held.
class Parts {
public:
    Parts(std::string_view text, std::string_view separator)
        : text_(text)
        , separator_(separator)
        , done_(text.empty()) {}

    size_t count() const {
        if (text_.empty())
            return 0;
        size_t n = 1;
        for (size_t at = text_.find(separator_); at != std::string_view::npos;
             at = text_.find(separator_, at + separator_.size()))
            ++n;
        return n;
    }

    std::string_view next() {
        if (done_)
            throw PlatformError(ErrNo::SubscriptOutOfRange);
        const size_t found = text_.find(separator_, start_);
        if (found == std::string_view::npos) {
            done_ = true;
            return text_.substr(start_);
        }
        const std::string_view part = text_.substr(start_, found - start_);
        start_ = found + separator_.size();
        return part;
    }

private:
    std::string_view text_;
    std::string_view separator_;
    size_t start_ = 0;
    bool done_;
};

// The format cannot hold its own separator, so an element stores every run of a bar, one
// or more backslashes and a quotation mark with one backslash more. The separator then
// never stands inside an element, and every other byte is stored as it is.
constexpr std::string_view kBarBackslash = "|\\";
constexpr std::string_view kStuffedStart = "|\\\\";

// A bar at text[bar] followed by at least `least` backslashes and then a quotation mark.
bool runToQuote(std::string_view text, size_t bar, size_t least) {
    size_t at = bar + 1;
    while (at < text.size() && text[at] == '\\')
        ++at;
    return at >= bar + 1 + least && at < text.size() && text[at] == '"';
}

// The element as stored, then the separator.
void writeElement(std::string_view element, const Sink& sink) {
    size_t from = 0;
    for (size_t bar = element.find(kBarBackslash); bar != std::string_view::npos;
         bar = element.find(kBarBackslash, bar + 1)) {
        if (!runToQuote(element, bar, 1))
            continue;
        sink(element.substr(from, bar + 1 - from));
        sink("\\");
        from = bar + 1;
    }
    sink(element.substr(from));
    sink(kSeparator);
}

std::string unstuffed(std::string_view part) {
    std::string out;
    size_t from = 0;
    for (size_t bar = part.find(kStuffedStart); bar != std::string_view::npos;
         bar = part.find(kStuffedStart, bar + 1)) {
        if (!runToQuote(part, bar, 2))
            continue;
        out.append(part.substr(from, bar + 1 - from));
        from = bar + 2; // the bar is kept, one backslash is not
    }
    out.append(part.substr(from));
    return out;
}

// A header number: the number of the text as a whole number. An upper bound below -1 (an
// array with a negative count) cannot be.
int32_t upperBound(std::string_view part) {
    const int32_t value = ToLong(Val(part));
    if (value < -1)
        throw PlatformError(ErrNo::SubscriptOutOfRange);
    return value;
}

// Cells an array may hold beyond two per stored part: rows of no columns, a skipped row.
constexpr int64_t kUnstoredCellAllowance = 64;

// A two-dimensional header must agree with the parts that follow it: they hold every
// stored cell, and the array built from it is never much larger than the text itself, so
// a damaged header can neither claim billions of cells nor invent rows.
void checkShape(int32_t ub1, int32_t ub2, int32_t lSkip, size_t cellParts) {
    const int64_t rows = int64_t(ub1) + 1;
    const int64_t columns = int64_t(ub2) + 1;
    const int64_t storedRows = rows - ((lSkip >= 0 && lSkip <= ub1) ? 1 : 0);
    // An array without rows is written with -1 for both bounds.
    if (rows == 0 && columns != 0)
        throw PlatformError(ErrNo::SubscriptOutOfRange);
    if (int64_t(cellParts) < storedRows * columns)
        throw PlatformError(ErrNo::SubscriptOutOfRange);
    if (rows + rows * columns > 2 * int64_t(cellParts) + kUnstoredCellAllowance)
        throw PlatformError(ErrNo::SubscriptOutOfRange);
}

std::string collected(const std::function<void(const Sink&)>& write) {
    std::string text;
    write([&text](std::string_view piece) { text.append(piece); });
    return text;
}
} // namespace

void WriteArray(const std::vector<std::string>& aTXT, const Sink& sink) {
    sink(std::to_string(int64_t(aTXT.size()) - 1));
    sink(kSeparator);
    for (const std::string& element : aTXT)
        writeElement(element, sink);
}

std::string ArrayText(const std::vector<std::string>& aTXT) {
    return collected([&](const Sink& sink) { WriteArray(aTXT, sink); });
}

void WriteArray2(const TextArray2& aTXT, int32_t lSkip, const Sink& sink) {
    const int32_t ub1 = aTXT.ub1();
    const int32_t ub2 = aTXT.ub2();
    for (int32_t i = 0; i <= ub1; ++i)
        if (i != lSkip && int64_t(aTXT.rows[size_t(i)].size()) < int64_t(ub2) + 1)
            throw PlatformError(ErrNo::SubscriptOutOfRange);
    WriteArray2(
        ub1, ub2, lSkip,
        [&aTXT](int32_t i, int32_t j) -> std::string_view {
            return aTXT.rows[size_t(i)][size_t(j)];
        },
        sink);
}

void WriteArray2(int32_t ub1, int32_t ub2, int32_t lSkip, const CellSource& cell,
                 const Sink& sink) {
    sink(std::to_string(ub1));
    sink(kSeparator);
    sink(std::to_string(ub2));
    sink(kSeparator);
    for (int32_t i = 0; i <= ub1; ++i) {
        if (i == lSkip)
            continue;
        for (int32_t j = 0; j <= ub2; ++j)
            writeElement(cell(i, j), sink);
    }
}

std::string Array2Text(const TextArray2& aTXT, int32_t lSkip) {
    return collected([&](const Sink& sink) { WriteArray2(aTXT, lSkip, sink); });
}

std::vector<std::string> ReadArray(std::string_view text) {
    Parts parts(text, kSeparator);
    const size_t count = parts.count();
    if (count == 0)
        throw PlatformError(ErrNo::SubscriptOutOfRange);
    const int32_t ub = upperBound(parts.next());
    if (int64_t(count) < int64_t(ub) + 2)
        throw PlatformError(ErrNo::SubscriptOutOfRange);
    std::vector<std::string> elements;
    elements.reserve(size_t(ub + 1));
    for (int32_t i = 0; i <= ub; ++i)
        elements.push_back(unstuffed(parts.next()));
    return elements;
}

TextArray2 ReadArray2(std::string_view text, int32_t lSkip) {
    Parts parts(text, kSeparator);
    const size_t count = parts.count();
    if (count < 2)
        throw PlatformError(ErrNo::SubscriptOutOfRange);
    const int32_t ub1 = upperBound(parts.next());
    const int32_t ub2 = upperBound(parts.next());
    checkShape(ub1, ub2, lSkip, count - 2);
    TextArray2 result;
    result.rows.resize(size_t(int64_t(ub1) + 1));
    for (int32_t i = 0; i <= ub1; ++i) {
        auto& row = result.rows[size_t(i)];
        row.resize(size_t(int64_t(ub2) + 1));
        if (i == lSkip)
            continue;
        for (auto& cell : row)
            cell = unstuffed(parts.next());
    }
    return result;
}

std::vector<std::string> ReadLines(std::string_view text) {
    Parts parts(text, kCrLf);
    std::vector<std::string> lines(parts.count());
    for (std::string& line : lines)
        line = parts.next();
    return lines;
}

} // namespace TextArrays
