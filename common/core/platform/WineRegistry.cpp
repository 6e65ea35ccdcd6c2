/*
 * Finds values in the text form of Wine's registry files and tells from the header whether one is
 * marked 64-bit. FindRegistryValue walks the lines, remembers whether it is inside the wanted key
 * and hands the data of a matching name to parseData. That picks the decoder by the tag: unescape
 * for quoted text, parseHex for bytes. The line index is shared by reference, so a value that
 * spans lines moves the walk forward. An unreadable file is treated as empty text and finds
 * nothing.
 */
#include "core/platform/WineRegistry.h"

#include "core/TextCase.h"
#include "core/TextNumber.h"

#include <QFile>
#include <QStringList>

#include <cstdlib>
#include <string_view>

namespace {
// These are the numbers Windows gives its registry value types; they are stored in the result as
// they stand.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegMultiSz = 7;
constexpr size_t kHeaderLines = 20;
constexpr qint64 kHeaderBytes = 64 * 1024;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Decodes an escaped name or string up to endChar; pos moves past endChar. Nothing when
// endChar never comes.
std::optional<std::u16string> unescape(std::string_view line, size_t& pos, char endChar) {
    std::u16string out;
    while (pos < line.size() && line[pos] != endChar) {
        if (line[pos] != '\\') {
            // The cast to unsigned char prevents sign extension: byte 0xE9 becomes U+00E9, not
            // U+FFE9.
            out.push_back(char16_t(static_cast<unsigned char>(line[pos++])));
            continue;
        }
        if (++pos >= line.size())
            return std::nullopt;
        const char c = line[pos];
        switch (c) {
        case 'a':
            out.push_back(u'\a');
            ++pos;
            break;
        case 'b':
            out.push_back(u'\b');
            ++pos;
            break;
        case 'e':
            out.push_back(char16_t(27));
            ++pos;
            break;
        case 'f':
            out.push_back(u'\f');
            ++pos;
            break;
        case 'n':
            out.push_back(u'\n');
            ++pos;
            break;
        case 'r':
            out.push_back(u'\r');
            ++pos;
            break;
        case 't':
            out.push_back(u'\t');
            ++pos;
            break;
        case 'v':
            out.push_back(u'\v');
            ++pos;
            break;
        case 'x': {
            ++pos;
            // Without a hex digit after it, "\x" stands for a plain x, and the character that
            // follows is read normally.
            if (pos >= line.size() || HexDigitValue(line[pos]) < 0) {
                out.push_back(u'x');
                break;
            }
            unsigned value = 0;
            // Four digits at most, so "\x20acb" gives U+20AC and then the letter b.
            for (int n = 0; n < 4 && pos < line.size() && HexDigitValue(line[pos]) >= 0; ++n)
                value = value * 16 + unsigned(HexDigitValue(line[pos++]));
            out.push_back(char16_t(value));
            break;
        }
        default:
            if (c >= '0' && c <= '7') {
                unsigned value = 0;
                // Up to three octal digits: "\101" gives 1 * 64 + 0 * 8 + 1 = 65, the letter A.
                for (int n = 0; n < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7';
                     ++n)
                    value = value * 8 + unsigned(line[pos++] - '0');
                out.push_back(char16_t(value));
            } else {
                // Any other escaped character stands for itself, which lets a quote, a bracket or
                // a backslash occur in the text without ending it.
                out.push_back(char16_t(static_cast<unsigned char>(c)));
                ++pos;
            }
        }
    }
    if (pos >= line.size())
        return std::nullopt;
    ++pos;
    return out;
}

QString toQ(const std::u16string& text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

QStringList keyParts(const QString& path) {
    // Skipping empty parts makes leading, trailing and doubled backslashes irrelevant to the
    // comparison.
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

bool samePath(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// Gives the bytes low half first and ends them with a 16-bit zero, so "A" becomes 41 00 00 00.
std::string utf16Bytes(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2 + 2);
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    bytes.push_back('\0');
    bytes.push_back('\0');
    return bytes;
}

// Comma-separated hex bytes, continued on the next lines after a trailing "\".
bool parseHex(const std::vector<std::string_view>& lines, size_t& index, size_t pos,
              std::string& out) {
    std::string_view line = lines[index];
    for (;;) {
        while (pos + 1 < line.size() && HexDigitValue(line[pos]) >= 0 &&
               HexDigitValue(line[pos + 1]) >= 0) {
            out.push_back(char(HexDigitValue(line[pos]) * 16 + HexDigitValue(line[pos + 1])));
            pos += 2;
            // The comma is optional here, so a last byte without one ends the line properly.
            if (pos < line.size() && line[pos] == ',')
                ++pos;
        }
        while (pos < line.size() && isSpace(line[pos]))
            ++pos;
        if (pos == line.size())
            return true;
        if (line[pos] != '\\' || index + 1 >= lines.size())
            return false;
        // Only hex digits continue a value: a key or value line after a stray backslash
        // is read as what it is.
        std::string_view next = lines[index + 1];
        size_t start = 0;
        while (start < next.size() && isSpace(next[start]))
            ++start;
        // Returning before index moves leaves the next line for the caller to read as its own.
        if (start < next.size() && HexDigitValue(next[start]) < 0)
            return true;
        line = next;
        pos = start;
        // The caller's walk then resumes after the last continuation line: "hex:01,02,\" followed
        // by "  03" gives three bytes and moves index by one.
        ++index;
    }
}

// Expects pos at the first character of the data. An unknown tag or malformed data gives nothing,
// and the caller then keeps the value it already had.
std::optional<RegistryValue> parseData(const std::vector<std::string_view>& lines, size_t& index,
                                       size_t pos) {
    const std::string_view line = lines[index];
    const std::string_view rest = line.substr(pos);
    RegistryValue value;
    auto text = [&](uint32_t type, size_t tagLength) -> std::optional<RegistryValue> {
        // The tag length includes the opening quote, so decoding starts at the first character of
        // the text.
        size_t at = pos + tagLength;
        const auto decoded = unescape(line, at, '"');
        if (!decoded)
            return std::nullopt;
        return RegistryValue{type, utf16Bytes(*decoded)};
    };
    if (rest.starts_with("\""))
        return text(kRegSz, 1);
    if (rest.starts_with("str:\""))
        return text(kRegSz, 5);
    if (rest.starts_with("str(2):\""))
        return text(kRegExpandSz, 8);
    if (rest.starts_with("str(7):\""))
        return text(kRegMultiSz, 8);
    if (rest.starts_with("dword:")) {
        // Copied into a string because strtoul needs a terminating zero, which a view does not
        // promise.
        const std::string digits(rest.substr(6));
        const auto number = uint32_t(std::strtoul(digits.c_str(), nullptr, 16));
        // Stored low byte first: "dword:00000102" becomes 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            value.data.push_back(char((number >> shift) & 0xFF));
        value.type = kRegDword;
        return value;
    }
    if (rest.starts_with("hex:")) {
        value.type = kRegBinary;
        if (!parseHex(lines, index, pos + 4, value.data))
            return std::nullopt;
        return value;
    }
    if (rest.starts_with("hex(")) {
        // A close at 4 means empty parentheses, which name no type. For "hex(2):41" close is 5,
        // and the bytes start at 5 + 2 = 7.
        const size_t close = rest.find("):");
        if (close == std::string_view::npos || close == 4)
            return std::nullopt;
        const std::string digits(rest.substr(4, close - 4));
        char* end = nullptr;
        value.type = uint32_t(std::strtoul(digits.c_str(), &end, 16));
        // The whole text between the parentheses must be a hex number; a partly read one is
        // rejected.
        if (end != digits.c_str() + digits.size())
            return std::nullopt;
        if (!parseHex(lines, index, pos + close + 2, value.data))
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

QByteArray readFile(const QString& registryFile, qint64 most = -1) {
    QFile file(registryFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return most < 0 ? file.readAll() : file.read(most);
}

std::string_view viewOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}
} // namespace

RegistryLookup LookUpRegistryValue(const QString& registryFile, const QString& keyPath,
                                   const QString& valueName) {
    // The temporary byte array lives until the end of this expression, so the view stays valid
    // during the call. Keeping the view in a variable first would leave it dangling.
    return FindRegistryValue(viewOf(readFile(registryFile)), keyPath, valueName);
}

bool IsWin64Registry(const QString& registryFile) {
    // The option stands in the header, which a few lines at the start hold.
    return IsWin64RegistryText(viewOf(readFile(registryFile, kHeaderBytes)));
}

RegistryLookup FindRegistryValue(std::string_view content, const QString& keyPath,
                                 const QString& valueName) {
    RegistryLookup result;
    const std::vector<std::string_view> lines = TextLines(content);
    // Text with any other first line is not searched, and the result stays empty.
    if (lines.empty() || lines.front() != "WINE REGISTRY Version 2")
        return result;
    const QStringList wanted = keyParts(keyPath);
    bool inKey = false;
    for (size_t index = 1; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        size_t pos = 0;
        while (pos < line.size() && isSpace(line[pos]))
            ++pos;
        if (pos == line.size())
            continue;
        if (line[pos] == '[') {
            ++pos;
            const auto name = unescape(line, pos, ']');
            // The name is unescaped before it is split, and the number of parts must agree, so a
            // subkey of the wanted key does not match. A header without its closing bracket ends
            // the current key.
            inKey = name && samePath(keyParts(toQ(*name)), wanted);
            // Stays true once set, so a caller can tell a key without the value from a missing
            // key.
            result.keyFound = result.keyFound || inKey;
            continue;
        }
        // This also passes over the continuation lines of values that were not decoded, as they
        // begin with hex digits.
        if (!inKey || (line[pos] != '"' && line[pos] != '@'))
            continue;
        QString name;
        // "@" marks the key's default value; name stays empty, so an empty valueName finds it.
        if (line[pos] == '@') {
            ++pos;
        } else {
            ++pos;
            const auto decoded = unescape(line, pos, '"');
            if (!decoded)
                continue;
            name = toQ(*decoded);
        }
        while (pos < line.size() && isSpace(line[pos]))
            ++pos;
        if (pos >= line.size() || line[pos] != '=')
            continue;
        ++pos;
        while (pos < line.size() && isSpace(line[pos]))
            ++pos;
        if (name.compare(valueName, Qt::CaseInsensitive) != 0)
            continue;
        // A later line for the same value replaces an earlier one, as the loader does.
        if (auto value = parseData(lines, index, pos))
            result.value = std::move(value);
    }
    return result;
}

bool IsWin64RegistryText(std::string_view content) {
    // The option stands in the header, before the first key.
    const std::vector<std::string_view> lines = TextLines(content);
    for (size_t n = 0; n < lines.size() && n < kHeaderLines; ++n) {
        const std::string_view line = TrimBlanks(lines[n]);
        // A key line ends the header, so the same text further down does not count.
        if (line.starts_with('['))
            break;
        if (line == "#arch=win64")
            return true;
    }
    return false;
}
