// The launcher's INI reader over any bytes: every section it lists is found again, its
// entries read as the catalogue reads them, and the text written back reads the same.
#include "core/TextCase.h"
#include "fuzz/FuzzSupport.h"
#include "launcher/Catalogue.h"
#include "launcher/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {
void check(bool holds) {
    if (!holds)
        std::abort();
}
} // namespace

int FuzzOne(const uint8_t* bytes, size_t size) {
    const IniFile ini =
        IniFile::Parse(std::string_view(reinterpret_cast<const char*>(bytes), size));
    const IniFile again = IniFile::Parse(ini.Bytes());
    check(again.SectionNames() == ini.SectionNames());
    for (const std::string& section : ini.SectionNames()) {
        check(ini.HasSection(section));
        const std::vector<std::string> lines = ini.SectionLines(section);
        check(again.SectionLines(section) == lines);
        for (const std::string& line : lines) {
            (void)ParseCategoryLine(line);
            (void)ParseGameLine(line);
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                check(ini.Value(section, std::string(TrimBlanks(line.substr(0, eq)))).has_value());
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
