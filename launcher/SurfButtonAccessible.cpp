#include "SurfButtonAccessible.h"

#include "DrawnControl.h"
#include "PictureBox.h"
#include "c_SurfButton.h"

namespace {
QAccessibleInterface* LauncherFactory(const QString& classname, QObject* object) {
    if (classname != QLatin1String(PictureBox::staticMetaObject.className()))
        return nullptr;
    auto* box = static_cast<PictureBox*>(object);
    if (auto* button = DrawnControl::Find<c_SurfButton>(box))
        return new SurfButtonAccessible(box, button);
    return nullptr;
}
} // namespace

SurfButtonAccessible::SurfButtonAccessible(PictureBox* box, c_SurfButton* button)
    : QAccessibleWidget(box, QAccessible::Button)
    , button_(button) {}

QString SurfButtonAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && button_ && widget()->accessibleName().isEmpty())
        return QString::fromStdString(button_->Caption());
    return QAccessibleWidget::text(t);
}

QStringList SurfButtonAccessible::actionNames() const {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

// From the event loop, as a click: a press may start a game and hide the window while
// assistive technology waits for the answer to its call.
void SurfButtonAccessible::doAction(const QString& actionName) {
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (button_ && widget()->isVisible())
        QMetaObject::invokeMethod(button_.data(), &c_SurfButton::Click, Qt::QueuedConnection);
}

void InstallLauncherAccessibility() {
    QAccessible::installFactory(LauncherFactory);
}
