#pragma once
// A drawn button to assistive technology: a push button named by its caption, pressed
// through its action. Button is the control painting the box: Caption() and Click().
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

template <class Button> class DrawnButtonAccessible : public QAccessibleWidget {
public:
    DrawnButtonAccessible(QWidget* box, Button* button)
        : QAccessibleWidget(box, QAccessible::Button)
        , button_(button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && button_ && widget()->accessibleName().isEmpty())
            return QString::fromStdString(button_->Caption());
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    // Pressed from the event loop, as a click would be: a press may start a long refresh
    // or a game, and assistive technology waits for the answer to its call.
    void doAction(const QString& actionName) override {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (button_ && widget()->isVisible() && widget()->isEnabled())
            QMetaObject::invokeMethod(button_.data(), &Button::Click, Qt::QueuedConnection);
    }

protected:
    QPointer<Button> button_;
};
