/*
 * Builds DOS paths in the launcher's folder; a process-wide override, while set, takes the place
 * of the program's own folder.
 */
#include "LauncherFolder.h"

#include "DosPath.h"

namespace {
std::string folderOverride;
}

std::string LauncherFolder() {
    return folderOverride.empty() ? AppPath() : folderOverride;
}

void SetLauncherFolder(const std::string& folder) {
    folderOverride = folder;
}

std::string LauncherFile(const std::string& name) {
    return LauncherFolder() + "\\" + name;
}
