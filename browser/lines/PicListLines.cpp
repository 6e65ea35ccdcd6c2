/*
 * Holds a list's rows as single strings, the cells and then the key joined by backslashes, and
 * cuts fields and keys out of them on demand. No key or column is stored apart, so whatever
 * changes a line changes its key too, and a lookup walks the lines from the front. Sorting builds
 * one collation key per line, orders line numbers by those keys and then moves the lines into
 * place. Saving writes one element more than there are lines, and loading cuts the array back to
 * the count it reads. Calls with a line number outside the list do nothing or give an empty text.
 */
#include "browser/lines/PicListLines.h"

#include "core/TextCase.h"
#include "core/c_FileIO.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Text.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace {
// Letter case ignored, in the order of the user's language; without one, English.
const QCollator& lineCollator() {
    // Built once, on the first sort, and kept: a language changed while the program runs does not
    // alter the order.
    static const QCollator collator = [] {
        QLocale locale = QLocale::system();
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c(locale);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// Skips one separator for each column before the wanted one, then cuts up to the next. In "a\b\c",
// column 1 starts at offset 2 and ends at 3, giving "b"; column 3 finds no third separator and
// gives "". The key counts as the last column.
std::string fieldOf(const std::string& line, size_t column) {
    size_t start = 0;
    for (size_t part = 0; part < column; ++part) {
        start = line.find(PicListLines::Separator, start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    const size_t end = line.find(PicListLines::Separator, start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The sort field, then the whole line. Numbers carry their length first as a letter, A to
// Z, so that shorter whole numbers come first.
std::string sortText(const std::string& line, size_t column, PicListLines::SortOrder order) {
    const std::string field = fieldOf(line, column);
    std::string text;
    text.reserve(field.size() + line.size() + 2);
    // A field "7" becomes "B7" and "12" becomes "C12", so 7 comes before 12 although "1" is less
    // than "7" as text. An empty field gets A, and fields of 25 bytes or more share Z.
    if (order == PicListLines::SortOrder::Number)
        text.push_back(char('A' + std::min<size_t>(field.size(), 25)));
    text.append(field).push_back(PicListLines::Separator);
    return text.append(line);
}
} // namespace

std::vector<std::string> PicListLines::Split(const std::string& text) {
    const std::vector<std::string_view> parts = SplitText(text, Separator);
    return {parts.begin(), parts.end()};
}

std::string PicListLines::KeyOf(const std::string& line) {
    const size_t last = line.rfind(Separator);
    return last == std::string::npos ? line : line.substr(last + 1);
}

// The key must hold no backslash: KeyOf cuts at the last one, so a key "x\y" would be read back as
// "y".
bool PicListLines::Add(const std::string& cells, const std::string& key) {
    if (Count() >= MaxLines)
        return false;
    std::string line;
    line.reserve(cells.size() + 1 + key.size());
    line.append(cells).push_back(Separator);
    line.append(key);
    lines_.push_back(std::move(line));
    return true;
}

void PicListLines::Clear() {
    lines_.clear();
}

void PicListLines::RemoveByKey(const std::string& key) {
    const size_t start = lines_.size();
    for (size_t i = 0; i < start && i < lines_.size(); ++i)
        if (EqualsNoCase(KeyOf(lines_[i]), key))
            lines_.erase(lines_.begin() + std::ptrdiff_t(i));
}

const std::string& PicListLines::Line(int32_t i) const {
    // The method returns a reference, so the empty text has to outlive the call. A reference to a
    // real line holds only until the list is next changed.
    static const std::string none;
    return i >= 0 && i < Count() ? lines_[size_t(i)] : none;
}

void PicListLines::SetLine(int32_t i, const std::string& text) {
    // The text has to bring its own key after the last backslash, since the old key goes with the
    // old line.
    if (i >= 0 && i < Count())
        lines_[size_t(i)] = text;
}

std::string PicListLines::Key(int32_t i) const {
    if (i < 0 || i >= Count())
        return {};
    return KeyOf(lines_[size_t(i)]);
}

int32_t PicListLines::Find(const std::string& key) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (EqualsNoCase(KeyOf(lines_[size_t(i)]), key))
            return i;
    return -1;
}

void PicListLines::Sort(size_t column, SortOrder order) {
    const QCollator& collator = lineCollator();
    // Each line's key is worked out once here, as the sort compares the same line many times.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(lines_.size());
    for (const std::string& line : lines_)
        keys.push_back(collator.sortKey(toQString(sortText(line, column, order))));
    std::vector<size_t> sorted(lines_.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    // Line numbers are sorted instead of lines, because keys[i] must go on belonging to lines_[i]
    // while comparing. Stability keeps lines with equal keys in their former order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&keys](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<std::string> result;
    result.reserve(lines_.capacity());
    // Each number occurs once in sorted, so no line is read again after it has been moved from.
    for (size_t i : sorted)
        result.push_back(std::move(lines_[i]));
    lines_ = std::move(result);
}

void PicListLines::Save(const std::string& fName) const {
    c_FileIO file;
    if (file.OpenFile(fName, c_FileIO::kBinaryWrite) == 0)
        return;
    // The upper index stored is the number of lines: an empty element closes the array.
    std::vector<std::string> stored(lines_);
    // Three lines are stored as four elements, numbered 0 to 3, so that the upper index 3 is also
    // the line count. An empty list still stores one element.
    stored.emplace_back();
    file.WriteArray(stored);
    file.CloseFile();
}

bool PicListLines::Load(const std::string& fName) {
    c_FileIO file;
    bool exists = false;
    try {
        exists = file.Exists(fName);
    } catch (const PlatformError&) {
        exists = false;
    }
    if (!exists)
        return false;
    std::vector<std::string> stored;
    int32_t count = 0;
    if (file.OpenFile(fName, c_FileIO::kBinaryRead) != 0) {
        count = file.ReadArray(stored);
        file.CloseFile();
    }
    // The count comes from the file, so it is held between 0 and what was really read, and to
    // MaxLines. With four elements and a count of 3, the resize drops the closing element. If the
    // file did not open, both are 0 and the list ends up empty.
    count = std::clamp<int32_t>(count, 0, std::min<int32_t>(int32_t(stored.size()), MaxLines));
    stored.resize(size_t(count));
    lines_ = std::move(stored);
    return true;
}
