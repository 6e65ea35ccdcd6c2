// The launcher's INI reader over any file: every section it lists exists, loads in both
// forms without fault, and the catalogue reader takes the file as "Games.ini".
#include "DosPath.h"
#include "FuzzSupport.h"
#include "c_ini.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

int FuzzOne(const uint8_t* bytes, size_t size) {
    Fuzz::SilenceDialogs();
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const std::string file = DosPath(QString::fromStdString(Fuzz::ScratchFile("Games.ini", data)));
    c_ini ini;
    std::vector<std::string> sections;
    ini.SectionEnum(file, sections);
    for (const std::string& section : sections) {
        if (!ini.SectionExists(file, section))
            std::abort();
        std::vector<std::string> lines;
        ini.SectionLoad(lines, file, section);
        std::vector<IniEntry> entries;
        ini.SectionLoad(entries, file, section);
    }
    (void)ini.SettingLoad("Categories", "1", "#EmptyString", file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
