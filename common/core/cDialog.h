#pragma once
// The platform's standard dialogs: a file to open, a file name to save under, a colour.
// File names come back as DOS paths.
#include <cstdint>
#include <string>

class cDialog {
public:
    // Filters: pairs of description and pattern, each part ended by a zero character
    // ("All Files\0*.*\0"). The chosen file's full path, or empty text when cancelled.
    std::string GetOpenName(std::string WindowTitle, std::string Filters,
                            std::string DefaultFileName);
    // As GetOpenName, starting with a blank name and asking before replacing a file.
    std::string GetSaveName(std::string WindowTitle, std::string FilterStr);
    // The chosen colour (0x00BBGGRR), or -1 when cancelled. The 16 custom colours live in the
    // settings "Temp" / "CustomColors" / "0" to "15"; a stored one that is not a number
    // throws PlatformError 13.
    int32_t PickColor();
};
