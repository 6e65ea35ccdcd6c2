#include "gui/DrawnControl.h"

#include <QPointer>
#include <QWidget>

namespace {
constexpr char kLinkName[] = "drawnControlLink";

// A child of the box, so that the link goes with the box; the pointer clears itself when
// the control goes first.
class Link final : public QObject {
public:
    explicit Link(QWidget* box)
        : QObject(box) {
        setObjectName(QLatin1String(kLinkName));
    }
    QPointer<QObject> control;
};

Link* LinkOf(const QObject* box) {
    return box ? dynamic_cast<Link*>(
                     box->findChild<QObject*>(QLatin1String(kLinkName), Qt::FindDirectChildrenOnly))
               : nullptr;
}
} // namespace

namespace DrawnControl {

void Attach(QWidget* box, QObject* control) {
    if (!box)
        return;
    Link* link = LinkOf(box);
    if (!link)
        link = new Link(box);
    else if (link->control == control)
        return;
    link->control = control;
    // An interface made for the box before (setting its name makes one, listened to or
    // not) speaks for no control or for the last one: it goes, and the next question
    // makes the control's.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(box))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QObject* Of(const QObject* box) {
    const Link* link = LinkOf(box);
    return link ? link->control.data() : nullptr;
}

void Notify(QWidget* box, QAccessible::Event type, int child) {
    if (!box || !QAccessible::isActive())
        return;
    QAccessibleEvent event(box, type);
    if (child >= 0)
        event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

} // namespace DrawnControl
