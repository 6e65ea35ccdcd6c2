#include "ControlsAccessible.h"

#include "DrawnControl.h"
#include "PictureBox.h"
#include "c_PicButton.h"
#include "c_PicLabel.h"
#include "c_PicList.h"

namespace {
QAccessibleInterface* ControlsFactory(const QString& classname, QObject* object) {
    if (classname != QLatin1String(PictureBox::staticMetaObject.className()))
        return nullptr;
    auto* box = static_cast<PictureBox*>(object);
    if (auto* list = DrawnControl::Find<c_PicList>(box))
        return new PicListAccessible(box, list);
    if (auto* button = DrawnControl::Find<c_PicButton>(box))
        return new PicButtonAccessible(box, button);
    if (auto* label = DrawnControl::Find<c_PicLabel>(box))
        return new PicLabelAccessible(box, label);
    return nullptr;
}
} // namespace

PicButtonAccessible::PicButtonAccessible(PictureBox* box, c_PicButton* button)
    : QAccessibleWidget(box, QAccessible::Button)
    , button_(button) {}

QString PicButtonAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && button_ && widget()->accessibleName().isEmpty())
        return QString::fromStdString(button_->Caption());
    return QAccessibleWidget::text(t);
}

QAccessible::State PicButtonAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = button_ && button_->ButtonState() == 2;
    return state;
}

QStringList PicButtonAccessible::actionNames() const {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

// Pressed from the event loop, as a click would be: the press may start a long refresh,
// and assistive technology waits for the answer to its call.
void PicButtonAccessible::doAction(const QString& actionName) {
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (button_ && widget()->isEnabled())
        QMetaObject::invokeMethod(button_.data(), &c_PicButton::Click, Qt::QueuedConnection);
}

QStringList PicButtonAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == pressAction())
        return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

PicLabelAccessible::PicLabelAccessible(PictureBox* box, c_PicLabel* label)
    : QAccessibleWidget(box, QAccessible::StaticText)
    , label_(label) {}

QString PicLabelAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && label_ && widget()->accessibleName().isEmpty())
        return QString::fromStdString(label_->Caption());
    return QAccessibleWidget::text(t);
}

void InstallControlsAccessibility(PicListAccessible::ShownText shown) {
    PicListAccessible::SetShownText(shown);
    QAccessible::installFactory(ControlsFactory);
}
