/*
 * Hands an address to the desktop only if it parses strictly and names a scheme.
 */
#include "WebLink.h"

#include "Text.h"

#include <QDesktopServices>
#include <QUrl>

bool OpenWebLink(const std::string& address) {
    const QUrl url(toQString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}
