// The settings file's reader takes any bytes without fault, and a write never loses what
// was read: the input's first line is the section, key and value to write (TAB between
// them), the rest is the file. After the write, the text reads back without a fault, with
// the new value and every value the file had, and writes back the same.
#include "core/platform/SettingsText.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace {
void check(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}
} // namespace

int FuzzOne(const uint8_t* bytes, size_t size) {
    const QByteArrayView data(bytes, qsizetype(size));
    const qsizetype newline = data.indexOf('\n');
    const QByteArrayView query = newline < 0 ? data : data.first(newline);
    const QByteArrayView file = newline < 0 ? QByteArrayView() : data.sliced(newline + 1);
    const QList<QByteArray> parts = query.toByteArray().split('\t');
    const QString section = QString::fromUtf8(parts.value(0));
    const QString key = QString::fromUtf8(parts.value(1));
    const QString value = QString::fromUtf8(parts.value(2));

    SettingsText text = SettingsText::Parse(file);
    const SettingsText read = text;
    if (!text.SetValue(section, key, value)) {
        check(section.isEmpty() || key.isEmpty() || section.size() > SettingsText::kMaxKey ||
                  key.size() > SettingsText::kMaxKey || value.size() >= SettingsText::kMaxValue,
              "a write refused without cause");
        return 0;
    }
    const QByteArray written = text.Bytes();
    const SettingsText again = SettingsText::Parse(written);
    check(again.Faults().empty(), "what was written reads with a fault");
    check(again.Value(section, key) == value, "the value written is not read back");
    for (const QString& s : read.SectionNames())
        for (const QString& k : read.Keys(s))
            if (s != section || k != key)
                check(again.Value(s, k) == read.Value(s, k), "a value read is lost");
    check(again.Bytes() == written, "what was read back writes otherwise");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
