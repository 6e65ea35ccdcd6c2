/*
 * Gives Qt an accessible interface for a box according to the drawn control attached to it.
 * InstallControlsAccessibility registers the factory, which Qt then asks by class name; the
 * interfaces read their control afresh at each question.
 */
#include "browser/controls/ControlsAccessible.h"

#include "browser/controls/c_PicButton.h"
#include "browser/controls/c_PicLabel.h"
#include "browser/controls/c_PicList.h"
#include "gui/DrawnControl.h"
#include "gui/KeyboardBox.h"
#include "gui/platform/PictureBox.h"

namespace {
QAccessibleInterface* ControlsFactory(const QString& classname, QObject* object) {
    // Qt asks for each class name up the object's inheritance, so null here lets it go on to the
    // next. A match also makes the cast below valid.
    if (classname != QLatin1String(PictureBox::staticMetaObject.className()))
        return nullptr;
    auto* box = static_cast<PictureBox*>(object);
    if (auto* list = DrawnControl::Find<c_PicList>(box))
        return new PicListAccessible(box, list);
    if (auto* button = DrawnControl::Find<c_PicButton>(box))
        return new PicButtonAccessible(box, button);
    if (auto* label = DrawnControl::Find<c_PicLabel>(box))
        return new PicLabelAccessible(box, label);
    if (auto* keys = DrawnControl::Find<KeyboardBox>(box))
        return new DrawnButtonAccessible<KeyboardBox>(box, keys);
    return nullptr;
}
} // namespace

PicButtonAccessible::PicButtonAccessible(PictureBox* box, c_PicButton* button)
    : DrawnButtonAccessible(box, button) {}

QAccessible::State PicButtonAccessible::state() const {
    QAccessible::State state = DrawnButtonAccessible::state();
    // State 2 is the held-down look, whether the mouse or Space caused it.
    state.pressed = button_ && button_->ButtonState() == 2;
    return state;
}

QStringList PicButtonAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == pressAction())
        return {QStringLiteral("Space")};
    return DrawnButtonAccessible::keyBindingsForAction(actionName);
}

PicLabelAccessible::PicLabelAccessible(PictureBox* box, c_PicLabel* label)
    : QAccessibleWidget(box, QAccessible::StaticText)
    , label_(label) {}

QString PicLabelAccessible::text(QAccessible::Text t) const {
    // A name set on the widget itself wins; the caption only fills in for a missing one.
    if (t == QAccessible::Name && label_ && widget()->accessibleName().isEmpty())
        return QString::fromStdString(label_->Caption());
    return QAccessibleWidget::text(t);
}

void InstallControlsAccessibility(PicListAccessible::ShownText shown) {
    // Each call replaces the function for all lists, so a later call without an argument goes back
    // to the stored texts.
    PicListAccessible::SetShownText(shown);
    QAccessible::installFactory(ControlsFactory);
}
