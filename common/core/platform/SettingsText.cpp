/*
 * Reads and writes the text of an INI settings file in Qt's notation, keeping sections and keys in
 * the order they were first seen. Parse cuts the bytes into lines for ParseLine, which records a
 * fault for a line it cannot read and goes on, so the other settings survive. Entries hold the
 * stored form, unescaped but with any "@" mark; Value, SetValue and SetSection convert it through
 * valueOf and storedOf, and Bytes escapes it again. Sections and entries each have an index of
 * positions beside them, and list and index have to change together.
 */
#include "core/platform/SettingsText.h"

#include "core/TextNumber.h"

#include <QStringDecoder>

#include <algorithm>

namespace {
const char kHex[] = "0123456789ABCDEF";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Makes a piece of a damaged line fit for a message: at most 40 bytes, with control characters
// shown as "?" and "..." added when something was cut.
std::string quoted(QByteArrayView text) {
    constexpr qsizetype kShown = 40;
    std::string shown;
    for (const char c : text.first(std::min(text.size(), kShown)))
        shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    return "\"" + shown + (text.size() > kShown ? "...\"" : "\"");
}

// Names are written with "%XX" and "%UXXXX" for everything but letters, digits, "_", "-"
// and "."; "/" becomes "\".
QString unescapeName(QByteArrayView text) {
    if (!text.contains('%') && !text.contains('\\'))
        return QString::fromLatin1(text);
    QString name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            name += QLatin1Char('/');
            continue;
        }
        const bool wide = c == '%' && i + 1 < text.size() && text[i + 1] == 'U';
        const qsizetype digits = wide ? 4 : 2;
        const qsizetype first = i + (wide ? 2 : 1);
        // "%20" gives 2 * 16 + 0 = 32, a blank, and "%U20AC" gives the euro sign. An escape that
        // is cut short or holds a non-hex digit, such as "%G1", is not an error: its "%" stays as
        // plain text and reading goes on behind it.
        if (c == '%' && first + digits <= text.size()) {
            int code = 0;
            for (qsizetype d = first; d < first + digits && code >= 0; ++d)
                code = HexDigitValue(text[d]) < 0 ? -1 : code * 16 + HexDigitValue(text[d]);
            if (code >= 0) {
                name += QChar(char16_t(code));
                // Stops on the escape's last digit, since the loop's own ++i steps past it.
                i = first + digits - 1;
                continue;
            }
        }
        name += QLatin1Char(c);
    }
    return name;
}

// The reverse of unescapeName: a blank becomes "%20", and a backslash "%5C", which keeps it apart
// from the "\" that stands for "/". It works on UTF-16 units, so a character beyond U+FFFF becomes
// two "%U" escapes that read back as its surrogate pair.
void escapeName(const QString& name, QByteArray& out) {
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '-' || c == '.') {
            out += char(c);
        } else if (c == '/') {
            out += '\\';
        } else if (c <= 0xFF) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(c >> shift) & 0xF];
        }
    }
}

QString decodeUtf8(QByteArrayView bytes) {
    // ASCII bytes mean the same in Latin-1, so such text needs no decoder.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
        return QString::fromLatin1(bytes);
    // A zero-width no-break space inside a value is no byte order mark: it stays.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

// Writes no leading zeros but at least one digit: 0x1B gives "\x1b" and 0 gives "\x0". The escape
// has no fixed length, so the caller has to see that no hex digit follows it as plain text.
void appendHex(QByteArray& out, char16_t c) {
    out += "\\x";
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const int digit = (c >> shift) & 0xF;
        if (digit != 0 || started || shift == 0) {
            out += "0123456789abcdef"[digit];
            started = true;
        }
    }
}

// Encodes one code point: U+20AC takes the third branch and gives E2 82 AC. Surrogates are not
// checked for here; escapeValue joins pairs first and sends a lone half to appendHex.
void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A value: quotes keep blanks and ";" in, backslash escapes as in C ("\xHH..." and octal
// taking every digit that follows), an unquoted ";" starts a comment, and unquoted blanks
// at the end go. A comma is text like any other. Nothing when a quote is not closed.
std::optional<QString> unescapeValue(QByteArrayView text) {
    QString value;
    QByteArray run;     // UTF-8 bytes not yet decoded
    qsizetype keep = 0; // blanks before this are not trimmed: escaped or quoted
    bool inQuotes = false;
    auto flush = [&] {
        value += decodeUtf8(run);
        run.clear();
    };
    // Decoding comes first, because the position is counted in value and bytes still waiting in
    // run would be missed.
    auto keepAll = [&] {
        flush();
        keep = value.size();
    };
    text = trimmed(text);
    // Without quotes, comments, escapes or bytes beyond ASCII, the trimmed text is already the
    // value.
    if (std::none_of(text.begin(), text.end(),
                     [](char c) { return c == '"' || c == ';' || c == '\\' || (c & 0x80) != 0; }))
        return QString::fromLatin1(text);
    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '"') {
            inQuotes = !inQuotes;
            keepAll();
            // Blanks behind a closing quote are skipped wherever they stand, so "a" b with only
            // the a quoted gives ab.
            if (!inQuotes)
                while (i < text.size() && isBlank(text[i]))
                    ++i;
        } else if (c == ';' && !inQuotes) {
            break;
        } else if (c != '\\') {
            run += c;
        } else if (i < text.size()) {
            // The waiting bytes are decoded before the escape adds its character straight to
            // value, or the two would change places. A backslash that ends the text never gets
            // here and is dropped.
            flush();
            const char e = text[i++];
            static const char kCodes[] = "a\ab\bf\fn\nr\rt\tv\v\"\"?\?''\\\\";
            // The table holds pairs of escape letter and character, so only a hit at an even
            // position counts: "n" stands at 6 and its newline at 7. An unknown escape such as
            // "\q" adds nothing.
            const char* code = std::find(kCodes, kCodes + sizeof(kCodes) - 1, e);
            if (code < kCodes + sizeof(kCodes) - 1 && (code - kCodes) % 2 == 0) {
                value += QLatin1Char(code[1]);
            } else if (e == 'x' || (e >= '0' && e <= '7')) {
                const int base = e == 'x' ? 16 : 8;
                bool any = e != 'x';
                char16_t code16 = e == 'x' ? 0 : char16_t(e - '0');
                // "\x41" gives 65, and so does "\101": 1, then 1 * 8 + 0 = 8, then 8 * 8 + 1 = 65.
                // The cast keeps the low 16 bits, so "\x12345" ends as 0x2345. An "\x" without
                // digits adds nothing.
                while (i < text.size() && HexDigitValue(text[i]) >= 0 &&
                       HexDigitValue(text[i]) < base) {
                    code16 = char16_t(code16 * base + HexDigitValue(text[i++]));
                    any = true;
                }
                if (any)
                    value += QChar(code16);
            }
            keepAll();
        }
    }
    if (inQuotes)
        return std::nullopt;
    flush();
    qsizetype end = value.size();
    // Only blanks behind the last quote or escape go: in "\x41 ;note" keep is 1 and value has two
    // characters, so the blank before the comment is cut and "A" remains.
    while (end > keep &&
           (value[end - 1] == QLatin1Char(' ') || value[end - 1] == QLatin1Char('\t')))
        --end;
    value.truncate(end);
    return value;
}

void escapeValue(const QString& value, QByteArray& out) {
    const qsizetype start = out.size();
    bool needsQuotes = false;
    bool escapeDigit = false; // a hex digit after "\\x.." or "\\0" would extend that escape
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        needsQuotes = needsQuotes || c == ';' || c == ',' || c == '=';
        // Behind "\x1" a plain "b" would be read back as "\x1b", so it is written as "\x62". The
        // flag stays set, because the next digit would extend this new escape in turn.
        if (escapeDigit && c < 0x80 && HexDigitValue(char(c)) >= 0) {
            appendHex(out, c);
            continue;
        }
        escapeDigit = false;
        static const char kCodes[] = "\aa\bb\ff\nn\rr\tt\vv\"\"\\\\";
        // Pairs again, here with the character before its letter. The limit on c matters because
        // the cast to char would make U+010A look like a newline.
        const char* code = c < 0x80 ? std::find(kCodes, kCodes + sizeof(kCodes) - 1, char(c))
                                    : kCodes + sizeof(kCodes) - 1;
        // Both halves of a pair are written as one code point, and the branch below steps over the
        // second. A lone half has no valid UTF-8 form and goes out as an escape such as "\xd83d".
        const bool pair =
            QChar::isHighSurrogate(c) && i + 1 < value.size() && value[i + 1].isLowSurrogate();
        if (c == 0) {
            out += "\\0";
            escapeDigit = true;
        } else if (code < kCodes + sizeof(kCodes) - 1 && (code - kCodes) % 2 == 0) {
            out += '\\';
            out += code[1];
        } else if (pair) {
            appendUtf8(out, QChar::surrogateToUcs4(c, value[++i].unicode()));
        } else if (c < 0x20 || c == 0x7F || QChar::isSurrogate(c)) {
            appendHex(out, c);
            escapeDigit = true;
        } else {
            appendUtf8(out, c);
        }
    }
    // Reading trims plain blanks at both ends and ends an unquoted value at ";", so such values
    // need the quotes. A tab does not, as it is already written as "\t".
    if (needsQuotes ||
        (out.size() > start && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        // out also holds everything written before this value, so the opening quote goes in at
        // start.
        out.insert(start, '"');
        out += '"';
    }
}

// What a stored value means: "@@" starts one that began with "@", "@String(...)" holds
// one with a zero character, "@Invalid()" is none.
std::optional<QString> valueOf(const QString& stored) {
    if (!stored.startsWith(QLatin1Char('@')))
        return stored;
    if (stored == QLatin1String("@Invalid()"))
        return std::nullopt;
    if (stored.endsWith(QLatin1Char(')'))) {
        // "@String(" has 8 characters and ")" one more: "@String(ab)" has 11, and 11 - 9 leaves
        // the 2 of "ab".
        if (stored.startsWith(QLatin1String("@String(")))
            return stored.sliced(8, stored.size() - 9);
        // Each character of the stored text stands for one byte, so it goes back to bytes through
        // Latin-1 before those are read as UTF-8.
        if (stored.startsWith(QLatin1String("@ByteArray(")))
            return QString::fromUtf8(stored.sliced(11, stored.size() - 12).toLatin1());
    }
    if (stored.startsWith(QLatin1String("@@")))
        return stored.sliced(1);
    return stored;
}

// The added "@" keeps text apart from the marks: a value that reads "@Invalid()" is stored as
// "@@Invalid()", and valueOf takes one "@" off again. The test for a zero character comes first,
// so a value with both needs is wrapped and not doubled.
QString storedOf(const QString& value) {
    if (value.contains(QChar::Null))
        return QStringLiteral("@String(") + value + QLatin1Char(')');
    return value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
}

// Lengths count UTF-16 units before escaping. Callers pass the stored form, so an added "@" or
// "@String()" counts towards the limit.
bool fits(const QString& section, const QString& key, const QString& value) {
    return !section.isEmpty() && !key.isEmpty() && section.size() <= SettingsText::kMaxKey &&
           key.size() <= SettingsText::kMaxKey && value.size() <= SettingsText::kMaxValue;
}
} // namespace

// A key that comes twice keeps its first place and takes the last value.
void SettingsText::Section::Set(const QString& key, QString stored) {
    const auto found = index.constFind(key);
    if (found != index.cend()) {
        entries[*found].stored = std::move(stored);
        return;
    }
    // The position is taken before the entry is added, when the size is still the new entry's
    // place.
    index.insert(key, entries.size());
    entries.push_back({key, std::move(stored)});
}

SettingsText SettingsText::Parse(QByteArrayView bytes) {
    SettingsText text;
    // A byte order mark left in place would keep a "[" on the first line from being seen as a
    // heading.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    qsizetype current = -1; // the section of the lines read, -1 before any
    int number = 0;
    while (!bytes.isEmpty()) {
        qsizetype end = 0;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        text.ParseLine(bytes.first(end), ++number, current);
        // "\r\n" is one line end; taken as two, it would throw off the line numbers in the faults.
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
            bytes[end + 1] == '\n')
            ++end;
        // The last line may have no line end, and end + 1 would then lie past the bytes.
        bytes = bytes.sliced(std::min(end + 1, bytes.size()));
    }
    return text;
}

void SettingsText::ParseLine(QByteArrayView line, int number, qsizetype& current) {
    auto fault = [&](const std::string& why) { faults_.push_back({number, why}); };
    if (line.size() > kMaxLine) {
        fault("is longer than " + std::to_string(kMaxLine) + " bytes");
        // A heading that cannot be read still ends the section before it. Otherwise the settings
        // below it would be filed under the wrong section; now they are reported as outside any
        // section.
        if (trimmed(line).startsWith('['))
            current = -1;
        return;
    }
    if (line.contains('\0')) {
        fault("holds a zero byte");
        if (trimmed(line).startsWith('['))
            current = -1;
        return;
    }
    line = trimmed(line);
    if (line.isEmpty() || line.startsWith(';'))
        return;
    if (line.startsWith('[')) {
        const qsizetype close = line.indexOf(']');
        if (close < 0)
            fault("opens the section " + quoted(line) + " without closing it with \"]\"");
        // Without a "]" the rest of the line serves as the name, so the settings below keep their
        // section although the fault is recorded. For "[ab]" close is 3, which takes 2 characters
        // from position 1.
        const QString name =
            unescapeName(trimmed(line.sliced(1, (close < 0 ? line.size() : close) - 1)));
        // A name seen before leads back to its section, so a section split over the file is
        // joined. An empty or too long name leaves no current section.
        current = name.isEmpty() || name.size() > kMaxKey ? -1 : FindOrAdd(name);
        if (current < 0 && close >= 0)
            fault("names no section");
        return;
    }
    // The first "=" ends the name, so "a=b=c" sets a to "b=c"; escapeName writes an "=" within a
    // name as "%3D".
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return fault("has no \"=\": " + quoted(line));
    if (current < 0)
        return fault("is a setting outside any section: " + quoted(line));
    Section& section = sections_[size_t(current)];
    const QString key = unescapeName(trimmed(line.first(equals)));
    const std::optional<QString> stored = unescapeValue(line.sliced(equals + 1));
    if (key.isEmpty())
        return fault("has no name before \"=\"");
    if (!stored)
        return fault("has a quote that is not closed: " + quoted(line));
    if (!fits(section.name, key, *stored))
        return fault("has a name or value that is too long");
    section.Set(key, *stored);
}

QByteArray SettingsText::Bytes() const {
    QByteArray out;
    for (const Section& section : sections_) {
        // A section without entries, such as a heading with nothing under it, is not written, and
        // SectionNames leaves it out as well.
        if (section.entries.empty())
            continue;
        if (!out.isEmpty())
            out += '\n';
        out += '[';
        escapeName(section.name, out);
        out += "]\n";
        for (const Entry& entry : section.entries) {
            escapeName(entry.key, out);
            out += '=';
            escapeValue(entry.stored, out);
            out += '\n';
        }
    }
    return out;
}

std::vector<QString> SettingsText::SectionNames() const {
    std::vector<QString> names;
    for (const Section& section : sections_)
        if (!section.entries.empty())
            names.push_back(section.name);
    return names;
}

std::vector<QString> SettingsText::Keys(const QString& section) const {
    std::vector<QString> keys;
    if (const Section* found = Find(section))
        for (const Entry& entry : found->entries)
            keys.push_back(entry.key);
    return keys;
}

// A missing section, a missing key and a stored "@Invalid()" all give nothing, although Keys still
// lists the last.
std::optional<QString> SettingsText::Value(const QString& section, const QString& key) const {
    const Section* found = Find(section);
    if (!found)
        return std::nullopt;
    const auto entry = found->index.constFind(key);
    if (entry == found->index.cend())
        return std::nullopt;
    return valueOf(found->entries[*entry].stored);
}

bool SettingsText::SetValue(const QString& section, const QString& key, const QString& value) {
    // Checked before FindOrAdd, so a refused value leaves no new section behind.
    if (!fits(section, key, storedOf(value)))
        return false;
    sections_[size_t(FindOrAdd(section))].Set(key, storedOf(value));
    return true;
}

bool SettingsText::SetSection(const QString& section,
                              const std::vector<std::pair<QString, QString>>& values) {
    // Every pair is checked before the section is touched, so one that is too long leaves the old
    // entries whole.
    if (!std::all_of(values.begin(), values.end(),
                     [&](const auto& kv) { return fits(section, kv.first, storedOf(kv.second)); }))
        return false;
    // With no values the check above passes without looking at the section's name, so it is
    // checked here too.
    if (section.isEmpty() || section.size() > kMaxKey)
        return false;
    Section& replaced = sections_[size_t(FindOrAdd(section))];
    // Both have to be emptied: Set would follow a position left in the index to an entry that is
    // gone.
    replaced.entries.clear();
    replaced.index.clear();
    for (const auto& [key, value] : values)
        replaced.Set(key, storedOf(value));
    return true;
}

SettingsText::Section* SettingsText::Find(const QString& section) {
    const auto found = sectionIndex_.constFind(section);
    return found == sectionIndex_.cend() ? nullptr : &sections_[*found];
}

const SettingsText::Section* SettingsText::Find(const QString& section) const {
    const auto found = sectionIndex_.constFind(section);
    return found == sectionIndex_.cend() ? nullptr : &sections_[*found];
}

// Gives a position and not a pointer, since adding a section may move the others; a pointer from
// Find should not be kept across this call either.
qsizetype SettingsText::FindOrAdd(const QString& section) {
    const auto found = sectionIndex_.constFind(section);
    if (found != sectionIndex_.cend())
        return qsizetype(*found);
    sectionIndex_.insert(section, sections_.size());
    sections_.push_back({section, {}, {}});
    return qsizetype(sections_.size() - 1);
}
