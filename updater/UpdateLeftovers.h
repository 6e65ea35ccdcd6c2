#pragma once
// What a killed run of the Updater leaves: the temporary file of the download it was in.
#include <string>

// Removes the temporary files of the update list, its signature and of every file the
// list in folder names, when that list still bears a good signature of publicKeyHex (the
// run before worked from it, so its download was one of these). Installed files are
// never touched: each is replaced only by a complete download, in one step.
void RemoveDownloadLeftovers(const std::string& folder, const std::string& publicKeyHex);
