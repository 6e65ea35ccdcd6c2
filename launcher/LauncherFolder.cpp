#include "launcher/LauncherFolder.h"

#include "core/platform/DosPath.h"
#include "core/platform/StateFolder.h"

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

std::string LauncherStateFile(const std::string& name) {
    return StateFolder(LauncherFolder()) + "\\" + name;
}
