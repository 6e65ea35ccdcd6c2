/*
 * Sends the list's changes to Qt's accessibility layer, which passes a reset of the rows on to the
 * table's modelChange.
 */
#include "browser/controls/PicListEvents.h"

#include "gui/DrawnControl.h"

#include <QAccessible>
#include <QWidget>

void PicListEvents::RowsChanged(QWidget* box) {
    // Without active assistive technology no event is built.
    if (!box || !QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent event(box, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
}

void PicListEvents::SelectionMoved(QWidget* box, int child) {
    DrawnControl::Notify(box, QAccessible::Selection, child);
    // The selection can move while another widget has the focus; announcing focus then would
    // mislead.
    if (box && box->hasFocus())
        DrawnControl::Notify(box, QAccessible::Focus, child);
}

void PicListEvents::SubHeaderEdited(QWidget* box, int child) {
    DrawnControl::Notify(box, QAccessible::DescriptionChanged, child);
}
