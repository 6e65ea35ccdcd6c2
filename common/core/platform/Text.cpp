/*
 * Converts between Windows-1252 bytes and QString, one byte to one UTF-16 unit. Only 0x80..0x9F
 * need the table; other bytes equal their character's number. Each byte survives the trip to
 * QString and back.
 */
#include "core/platform/Text.h"

namespace {
// 0x80..0x9F of Windows-1252; the five holes map to the C1 controls, as Windows does.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char toByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // The position in the table gives the byte: U+20AC is entry 0, so it becomes 0x80.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    // A character outside the code page is lost here; one stored as a surrogate pair becomes two
    // question marks.
    return '?';
}
} // namespace

QString toQString(std::string_view text) {
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* dst = out.data();
    for (unsigned char b : text)
        *dst++ = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    return out;
}

std::string fromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text)
        out.push_back(toByte(c.unicode()));
    return out;
}
