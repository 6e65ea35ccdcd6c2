#include "launcher/IniFile.h"

#include "core/TextCase.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/DosPath.h"
#include "core/platform/PlatformError.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
// The section name of a header line, or nothing when the line is no header.
std::optional<std::string> headerName(std::string_view line) {
    const std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    // Text after "]" is ignored and a missing "]" takes the rest of the line: "[ Games ] x" and
    // "[Games" both give "Games". "[]" is still a header, with an empty name.
    const size_t close = t.find(']');
    return std::string(
        TrimBlanks(t.substr(1, close == std::string_view::npos ? close : close - 1)));
}

// An entry need not contain "="; code that wants a key has to test for that itself.
bool isEntry(std::string_view line) {
    const std::string_view t = TrimBlanks(line);
    return !t.empty() && t.front() != ';' && t.front() != '[';
}

// Without "=" the whole line is the key, since substr then runs to the end.
std::string keyOf(std::string_view line) {
    return std::string(TrimBlanks(line.substr(0, line.find('='))));
}
} // namespace

IniFile IniFile::Parse(std::string_view bytes) {
    // A zero byte ends a line as a line break does, so it never reaches a zero-separated list.
    std::string text(bytes);
    std::replace(text.begin(), text.end(), '\0', '\n');
    IniFile ini;
    for (const std::string_view line : TextLines(text))
        ini.lines_.emplace_back(line);
    return ini;
}

// Line ends are made uniform here: a file read with bare LF is written back with CR LF throughout,
// its last line included.
std::string IniFile::Bytes() const {
    std::string bytes;
    for (const std::string& line : lines_)
        bytes.append(line).append("\r\n");
    return bytes;
}

IniFile IniFile::Load(const std::string& dosPath) {
    const QString path = NativePath(dosPath);
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (info.isDir())
        throw PlatformError(ErrNo::PathFileAccessError);
    // Refuses a large file before a byte is read; what really arrives is checked again after the
    // loop.
    if (static_cast<size_t>(info.size()) > MaxFileSize)
        throw PlatformError(ErrNo::PathFileAccessError, "File too large");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(ErrNo::PermissionDenied);
    // In pieces: a buffer of the whole limit for every read of a small file cost more than
    // the reading, and the file may have grown since it was measured.
    QByteArray bytes;
    // Reading goes on at exactly the limit, so that one byte more is noticed. At most one piece of
    // 64 KiB beyond MaxFileSize is ever held.
    while (static_cast<size_t>(bytes.size()) <= MaxFileSize) {
        const QByteArray piece = file.read(64 * 1024);
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (static_cast<size_t>(bytes.size()) > MaxFileSize)
        throw PlatformError(ErrNo::PathFileAccessError, "File too large");
    return Parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// Only PlatformError becomes false; other exceptions pass to the caller.
bool IniFile::Save(const std::string& dosPath) const {
    try {
        WriteFileAtomically(dosPath, Bytes());
        return true;
    } catch (const PlatformError&) {
        return false; // the old file stays as it was
    }
}

// Names come in file order with duplicates kept, although lookups by name reach only the first.
std::vector<std::string> IniFile::SectionNames() const {
    std::vector<std::string> names;
    for (const std::string& line : lines_)
        if (auto name = headerName(line))
            names.push_back(*name);
    return names;
}

bool IniFile::HasSection(const std::string& section) const {
    return FindSection(section).has_value();
}

std::optional<IniFile::Range> IniFile::FindSection(const std::string& section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = headerName(lines_[i]);
        if (!name || !EqualsNoCase(*name, section))
            continue;
        // For the lines "[A]", "x=1", "", "[B]" section A gets header 0, end 3 and lastLine 2, so
        // a new entry lands before the blank line that separates the sections.
        Range range{i, i + 1, i + 1};
        while (range.end < lines_.size() && !headerName(lines_[range.end])) {
            if (!TrimBlanks(lines_[range.end]).empty())
                range.lastLine = range.end + 1;
            ++range.end;
        }
        return range;
    }
    return std::nullopt;
}

std::vector<std::string> IniFile::SectionLines(const std::string& section) const {
    std::vector<std::string> entries;
    if (const auto range = FindSection(section))
        for (size_t i = range->header + 1; i < range->end; ++i)
            if (isEntry(lines_[i]))
                entries.emplace_back(TrimBlanks(lines_[i]));
    return entries;
}

// An entry "key=" gives an empty string, which differs from nothing for a missing key. Only the
// first "=" splits: "a=b=c" has the value "b=c".
std::optional<std::string> IniFile::Value(const std::string& section,
                                          const std::string& key) const {
    for (const std::string& line : SectionLines(section)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos && EqualsNoCase(keyOf(line), key))
            return std::string(TrimBlanks(std::string_view(line).substr(eq + 1)));
    }
    return std::nullopt;
}

IniFile::Range IniFile::AppendSection(const std::string& section) {
    // A blank line between sections, as people write them.
    if (!lines_.empty() && !TrimBlanks(lines_.back()).empty())
        lines_.emplace_back();
    lines_.push_back("[" + section + "]");
    const size_t header = lines_.size() - 1;
    return Range{header, header + 1, header + 1};
}

void IniFile::SetValue(const std::string& section, const std::string& key,
                       const std::string& value) {
    const auto existing = FindSection(section);
    // The range is taken after a missing section has been appended, so its indexes fit the lines
    // as they now stand.
    const Range found = existing ? *existing : AppendSection(section);
    const std::string entry = key + "=" + value;
    for (size_t i = found.header + 1; i < found.end; ++i) {
        // The test for "=" keeps a bare line "key" from being taken for the key's entry.
        if (isEntry(lines_[i]) && lines_[i].find('=') != std::string::npos &&
            EqualsNoCase(keyOf(lines_[i]), key)) {
            lines_[i] = keyOf(lines_[i]) + "=" + value; // the key keeps its spelling
            return;
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(found.lastLine), entry);
}

void IniFile::SetSection(const std::string& section, const std::vector<std::string>& lines) {
    const auto found = FindSection(section);
    const Range range = found ? *found : AppendSection(section);
    // Everything up to the last non-blank line goes, comments too, while trailing blank lines stay
    // as the gap to the next section. For an empty section the range is empty and nothing is
    // erased.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range.header + 1),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range.lastLine));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(range.header + 1), lines.begin(),
                  lines.end());
}

void IniFile::RemoveSection(const std::string& section) {
    // Repeats until no section of the name is left, so duplicates go too; each pass searches anew
    // because erasing shifts the indexes.
    while (const auto range = FindSection(section))
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
}
