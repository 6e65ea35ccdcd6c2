// The registry file reader takes any text without fault. The input's first line is the
// query ("key path" TAB "value name"), the rest is the file. Names are compared without
// regard to case, so the query in capitals finds the same; no key, no value.
#include "core/platform/WineRegistry.h"
#include "fuzz/FuzzSupport.h"

#include <QString>

#include <cstdlib>

namespace {
void check(bool holds) {
    if (!holds)
        std::abort();
}

std::string asciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

QString fromBytes(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

bool same(const RegistryLookup& a, const RegistryLookup& b) {
    if (a.keyFound != b.keyFound || a.value.has_value() != b.value.has_value())
        return false;
    return !a.value || (a.value->type == b.value->type && a.value->data == b.value->data);
}
} // namespace

int FuzzOne(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const size_t newline = data.find('\n');
    const std::string_view query = data.substr(0, newline);
    const std::string_view content =
        newline == std::string_view::npos ? std::string_view() : data.substr(newline + 1);
    const size_t tab = query.find('\t');
    const std::string_view key = query.substr(0, tab);
    const std::string_view name =
        tab == std::string_view::npos ? std::string_view() : query.substr(tab + 1);

    const RegistryLookup found = FindRegistryValue(content, fromBytes(key), fromBytes(name));
    check(found.keyFound || !found.value);
    const RegistryLookup upper =
        FindRegistryValue(content, fromBytes(asciiUpper(key)), fromBytes(asciiUpper(name)));
    check(same(found, upper));
    IsWin64RegistryText(content);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
