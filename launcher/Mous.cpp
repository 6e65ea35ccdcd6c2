#include "launcher/Mous.h"

#include "gui/platform/DrawSurface.h"

#include <QWidget>

bool IsUnderPoint(const QWidget* widget, float X, float Y) {
    if (!widget || !widget->isVisible())
        return false;
    const QWidget* window = widget->window();
    const QPoint inWindow = widget->mapTo(window, QPoint(RoundCoord(X), RoundCoord(Y)));
    if (!window->rect().contains(inWindow))
        return false;
    return window->childAt(inWindow) == widget;
}
