/*
 * Stores the browser's version as a setting, trims its folder path and checks for a display, all
 * without keeping state.
 */
#include "BrowserStartup.h"

#include "SettingKeys.h"

#include <QtGlobal>

void RegisterVersion() {
    WriteSetting(Setting::kBrowserVersion, "2");
}

std::string BrowserAppPath(std::string folder) {
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

bool DisplayAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // A variable that is set but empty counts as missing.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}
