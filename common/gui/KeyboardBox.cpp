/*
 * Watches a picture box's events and turns its click keys into the same Clicked signal that Click
 * gives, while focus changes are passed on so that the owner can redraw. Click ignores a box that
 * is gone, hidden or disabled.
 */
#include "gui/KeyboardBox.h"

#include "gui/ApiDraw.h"
#include "gui/platform/PictureBox.h"

#include <QKeyEvent>

KeyboardBox::KeyboardBox(PictureBox* box, Keys keys, std::string caption)
    : QObject(box)
    , box_(box)
    , keys_(keys)
    , caption_(std::move(caption)) {
    // Tab reaches the box; a click leaves the focus where it was.
    box->setFocusPolicy(Qt::TabFocus);
    box->installEventFilter(this);
}

bool KeyboardBox::HasFocus() const {
    return box_ && box_->hasFocus();
}

void KeyboardBox::Click() {
    if (box_ && box_->isVisible() && box_->isEnabled())
        Q_EMIT Clicked();
}

void KeyboardBox::DrawMark(float Left, float Top, float Right, float Bottom, int Color) {
    using namespace ApiDraw;
    ChangePen(PenStyle::Dot, Color, 1);
    MovePen(Left, Top);
    DrawLineTo(Right, Top);
    DrawLineTo(Right, Bottom);
    DrawLineTo(Left, Bottom);
    DrawLineTo(Left, Top);
}

bool KeyboardBox::IsClickKey(int key) const {
    return key == Qt::Key_Return || key == Qt::Key_Enter ||
           (key == Qt::Key_Space && keys_ == Keys::EnterAndSpace);
}

bool KeyboardBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        Q_EMIT FocusChanged();
        break;
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Enter on the number pad carries the keypad modifier, so that one is allowed; with Ctrl
        // or Shift held the key goes on to the box.
        if (IsClickKey(key.key()) && !(key.modifiers() & ~Qt::KeypadModifier)) {
            // A held key clicks once; its repeats are swallowed as well, so the box does not act
            // on them.
            if (!key.isAutoRepeat())
                Click();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
