#include "IniFile.h"

#include "AtomicFile.h"
#include "DosPath.h"
#include "PlatformError.h"
#include "TextCase.h"

#include <QFile>
#include <QFileInfo>

namespace {
const char* const kBlanks = " \t";

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// The section name of a header line, or nothing when the line is no header.
std::optional<std::string> headerName(const std::string& line) {
    const std::string t = trimmed(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    const size_t close = t.find(']');
    return trimmed(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

bool isEntry(const std::string& line) {
    const std::string t = trimmed(line);
    return !t.empty() && t.front() != ';' && t.front() != '[';
}

std::string keyOf(const std::string& line) {
    return trimmed(line.substr(0, line.find('=')));
}

std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        // A zero byte ends a line as a line break does, so it never reaches a zero-separated list.
        size_t end = bytes.find_first_of(std::string("\n\0", 2), start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}
} // namespace

IniFile IniFile::Load(const std::string& dosPath) {
    IniFile ini;
    const QString path = NativePath(dosPath);
    const QFileInfo info(path);
    if (!info.exists())
        return ini;
    if (info.isDir())
        throw PlatformError(ErrNo::PathFileAccessError);
    if (static_cast<size_t>(info.size()) > MaxFileSize)
        throw PlatformError(ErrNo::PathFileAccessError, "File too large");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(ErrNo::PermissionDenied);
    const QByteArray bytes = file.read(static_cast<qint64>(MaxFileSize) + 1);
    if (static_cast<size_t>(bytes.size()) > MaxFileSize)
        throw PlatformError(ErrNo::PathFileAccessError, "File too large");
    ini.lines_ = splitLines(bytes.toStdString());
    return ini;
}

bool IniFile::Save(const std::string& dosPath) const {
    std::string bytes;
    for (const std::string& line : lines_)
        bytes += line + "\r\n";
    try {
        WriteFileAtomically(dosPath, bytes);
        return true;
    } catch (const PlatformError&) {
        return false; // the old file stays as it was
    }
}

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
        Range range{i, i + 1, i + 1};
        while (range.end < lines_.size() && !headerName(lines_[range.end])) {
            if (!trimmed(lines_[range.end]).empty())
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
                entries.push_back(trimmed(lines_[i]));
    return entries;
}

std::optional<std::string> IniFile::Value(const std::string& section,
                                          const std::string& key) const {
    for (const std::string& line : SectionLines(section)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos && EqualsNoCase(keyOf(line), key))
            return trimmed(line.substr(eq + 1));
    }
    return std::nullopt;
}

IniFile::Range IniFile::AppendSection(const std::string& section) {
    // A blank line between sections, as people write them.
    if (!lines_.empty() && !trimmed(lines_.back()).empty())
        lines_.emplace_back();
    lines_.push_back("[" + section + "]");
    const size_t header = lines_.size() - 1;
    return Range{header, header + 1, header + 1};
}

void IniFile::SetValue(const std::string& section, const std::string& key,
                       const std::string& value) {
    const auto existing = FindSection(section);
    const Range found = existing ? *existing : AppendSection(section);
    const std::string entry = key + "=" + value;
    for (size_t i = found.header + 1; i < found.end; ++i) {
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
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range.header + 1),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range.lastLine));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(range.header + 1), lines.begin(),
                  lines.end());
}

void IniFile::RemoveSection(const std::string& section) {
    while (const auto range = FindSection(section))
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
}
