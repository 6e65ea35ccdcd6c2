/*
 * Small steps around the program's start: main calls DisplayAvailable before it makes the
 * QApplication, and StartArguments after it, because QCoreApplication holds the arguments.
 */
#include "browser/BrowserStartup.h"

#include "core/SettingKeys.h"

#include <QCoreApplication>
#include <QStringList>
#include <QtGlobal>

void RegisterVersion() {
    WriteSetting(Setting::kBrowserVersion, "2");
}

std::string BrowserAppPath(std::string folder) {
    // Only one backslash is dropped: "C:\FragWatch\" becomes "C:\FragWatch".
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

std::vector<std::string> StartArguments() {
    QStringList arguments = QCoreApplication::arguments();
    std::vector<std::string> read;
    // Index 0 is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i)
        read.push_back(arguments[i].toStdString());
    return read;
}
