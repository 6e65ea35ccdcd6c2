/*
 * Reads the game catalogue from an INI file into two global lists, then marks games as selected
 * from a second file. LoadCatalogue passes section lines through the two line parsers, which drop
 * a malformed line rather than fail the load. ApplySelections sets flags on games already in the
 * list, so it has to run after a successful load, and again after any reload.
 */
#include "launcher/Catalogue.h"

#include "core/TextCase.h"
#include "core/TextNumber.h"
#include "core/platform/Dialogs.h"
#include "core/platform/FileOps.h"
#include "core/platform/PlatformError.h"
#include "launcher/LauncherFolder.h"
#include "launcher/c_ini.h"

#include <limits>

std::vector<CategoryEntry> CategoryList;
std::vector<GameEntry> GameList;

namespace {
const char* const kTitle = "Play Deck";
constexpr size_t kSelectionMinLength = 6;
constexpr size_t kGameFields = 4;

// The platform's conversion to a 16-bit whole number; nothing where it would fail.
std::optional<int16_t> toInteger(const std::string& text) {
    try {
        const int32_t value = TextToLong(text);
        // Tested before narrowing, so 32768 yields nothing instead of wrapping to -32768.
        if (value < std::numeric_limits<int16_t>::min() ||
            value > std::numeric_limits<int16_t>::max())
            return std::nullopt;
        return static_cast<int16_t>(value);
    } catch (const PlatformError&) {
        return std::nullopt;
    }
}

bool endsInYes(const std::string& line) {
    // The length test also keeps size() - 3 from wrapping; "ab=yes", at 6 characters, just passes.
    return line.size() >= kSelectionMinLength && EqualsNoCase(line.substr(line.size() - 3), "YES");
}
} // namespace

// Only the first comma splits, so "Arcade=3,Fast, loud" gives Arcade, 3 and "Fast, loud"; a comma
// before the equals sign rejects the line.
std::optional<CategoryEntry> ParseCategoryLine(const std::string& line) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    const size_t comma = line.find(',');
    if (comma == std::string::npos || comma < eq)
        return std::nullopt;
    const auto number = toInteger(line.substr(eq + 1, comma - eq - 1));
    if (!number)
        return std::nullopt;
    return CategoryEntry{line.substr(0, eq), *number, line.substr(comma + 1)};
}

std::optional<GameEntry> ParseGameLine(const std::string& line) {
    const std::vector<std::string_view> fields = SplitText(line, ',');
    if (fields.size() < kGameFields)
        return std::nullopt;
    const size_t eq = fields[0].find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    const auto category = toInteger(std::string(fields[0].substr(eq + 1)));
    if (!category)
        return std::nullopt;
    // The first field starts where the line does, so eq fits both; fields past the fourth are
    // ignored.
    return GameEntry{line.substr(0, eq),     *category,
                     std::string(fields[1]), std::string(fields[2]),
                     std::string(fields[3]), false};
}

bool LoadCatalogue() {
    // Filled locally first, so a failed load leaves the global lists as they were.
    std::vector<CategoryEntry> categories;
    std::vector<GameEntry> games;
    try {
        c_ini ini;
        std::vector<std::string> lines;
        ini.SectionLoad(lines, LauncherFile(GamesIni), "Categories");
        for (const std::string& line : lines)
            if (auto entry = ParseCategoryLine(line))
                categories.push_back(std::move(*entry));
        ini.SectionLoad(lines, LauncherFile(GamesIni), "Games");
        for (const std::string& line : lines)
            if (auto entry = ParseGameLine(line))
                games.push_back(std::move(*entry));
    } catch (const std::exception&) {
        // One empty list is enough to reach the error below, even when reading the games failed.
        categories.clear();
    }
    if (categories.empty() || games.empty()) {
        Dialogs::current().MessageBox("Error Reading .INI file:Games.ini", kTitle,
                                      MsgIcon::Critical);
        return false;
    }
    CategoryList = std::move(categories);
    GameList = std::move(games);
    return true;
}

void ApplySelections() {
    const std::string path = LauncherStateFile(PlaydeckIni);
    if (!PathExists(path))
        return;
    c_ini ini;
    std::vector<std::string> lines;
    ini.SectionLoad(lines, path, "Selected");
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        if (!endsInYes(line) || eq == std::string::npos)
            continue;
        const std::string name = line.substr(0, eq);
        // No break after a match: every game sharing the name is marked, and no flag is cleared
        // here.
        for (GameEntry& game : GameList)
            if (EqualsNoCase(game.Name, name))
                game.Selected = true;
    }
}
