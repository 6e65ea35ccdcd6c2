#pragma once
// What a killed run of the Updater leaves: the temporary file of the download it was in.
#include <string>

// Removes the temporary files of the update list and its signature in listFolder, and
// those of every file the list there names in programFolder, when that list still bears a
// good signature of publicKeyHex (the run before worked from it, so its download was one of
// these). Installed files are never touched: each is replaced only by a complete download,
// in one step.
void RemoveDownloadLeftovers(const std::string& listFolder, const std::string& programFolder,
                             const std::string& publicKeyHex);
