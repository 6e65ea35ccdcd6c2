#pragma once
// The drawn controls are plain objects that paint into a picture box, so assistive
// technology only ever meets the box. The box keeps a link to the control painting it, from
// which the accessibility interfaces read the control's state.
#include <QAccessible>

class QObject;
class QWidget;

namespace DrawnControl {
// Links the box to its control, replacing an earlier link. The link ends with either.
void Attach(QWidget* box, QObject* control);
// The control painting into the object when it is a linked box, else nothing.
QObject* Of(const QObject* box);
template <class Control> Control* Find(const QObject* box) {
    return qobject_cast<Control*>(Of(box));
}
// Tells assistive technology, when any listens, about the box or about its child number
// child.
void Notify(QWidget* box, QAccessible::Event type, int child = -1);
} // namespace DrawnControl
