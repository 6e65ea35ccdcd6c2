#include "launcher/SurfButtonAccessible.h"

#include "gui/DrawnButtonAccessible.h"
#include "gui/DrawnControl.h"
#include "gui/platform/PictureBox.h"
#include "launcher/c_SurfButton.h"

namespace {
QAccessibleInterface* LauncherFactory(const QString& classname, QObject* object) {
    if (classname != QLatin1String(PictureBox::staticMetaObject.className()))
        return nullptr;
    auto* box = static_cast<PictureBox*>(object);
    if (auto* button = DrawnControl::Find<c_SurfButton>(box))
        return new DrawnButtonAccessible<c_SurfButton>(box, button);
    return nullptr;
}
} // namespace

void InstallLauncherAccessibility() {
    QAccessible::installFactory(LauncherFactory);
}
