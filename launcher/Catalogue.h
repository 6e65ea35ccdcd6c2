#pragma once
// The games catalogue: categories and games from Games.ini, and which games the player
// chose (Playdeck.ini, section "Selected"). Loaded once a run; afterwards only the Selected
// flags change.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CategoryEntry {
    std::string Name;
    int16_t Number = 0;
    std::string Description;
};

struct GameEntry {
    std::string Name;
    int16_t Category = 0;
    std::string RegKey;
    std::string RegValue;
    std::string Command;
    bool Selected = false;
};

extern std::vector<CategoryEntry> CategoryList;
extern std::vector<GameEntry> GameList;

inline const char* const GamesIni = "Games.ini";
inline const char* const PlaydeckIni = "Playdeck.ini";

// "Name=Number,Description"; nothing for a line without "=", without "," after it, or with
// a number that is not one or does not fit 16 bits.
std::optional<CategoryEntry> ParseCategoryLine(const std::string& line);
// "Name=Category,RegKey,RegValue,Command", anything after a fifth "," ignored; nothing for
// a line without "=" in its first field, with fewer than four fields or a bad number.
std::optional<GameEntry> ParseGameLine(const std::string& line);

// Fills both lists from Games.ini of the launcher's folder, skipping lines that are no
// entry. When the file or a section is missing or yields no entry, it shows "Error Reading
// .INI file:Games.ini" and returns false.
bool LoadCatalogue();
// Marks the games that Playdeck.ini selects ("Yes" in any case, lines longer than five
// characters); it never clears a flag. Nothing happens without Playdeck.ini.
void ApplySelections();
