/*
 * Hands an address to the desktop's handler only if it parses strictly and names a scheme.
 */
#include "gui/platform/DesktopProcesses.h"

#include "core/platform/Text.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopProcesses::OpenLink(const std::string& address) {
    const QUrl url(toQString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

void DesktopProcesses::install() {
    // Static, so the registered address stays valid after install returns.
    static DesktopProcesses desktop;
    Processes::setProgramProcesses(&desktop);
}
