/*
 * Builds the launcher window as one background box that fills it, with hidden boxes on top, and
 * turns window events into two signals. Both a resize while visible and a show asked for by the
 * program emit Form_Resize, the listener's cue to draw; certain key releases emit TitleKey. Boxes
 * start hidden, and nothing here shows them again.
 */
#include "launcher/f_PDeck.h"

#include "gui/platform/PictureBox.h"

#include <QKeyEvent>
#include <QShowEvent>

namespace {
const char* const kFontName = "Arial";
constexpr float kFontSize = 10;

PictureBox* makeBox(QWidget* parent) {
    auto* box = new PictureBox(parent);
    box->SetFont(kFontName, kFontSize, true);
    box->hide();
    return box;
}
} // namespace

f_PDeck::f_PDeck()
    : pBack_(new PictureBox(this)) {
    setWindowTitle(QStringLiteral("Playdeck"));
    setFocusPolicy(Qt::StrongFocus);
    pBack_->SetFont(kFontName, kFontSize, true);
    pBack_->SetBackColor(BackColor);
    pBack_->setMouseTracking(false);
    pTitle_ = makeBox(pBack_);
    for (auto& box : pBut_)
        box = makeBox(pBack_);
}

// Counts from 1: pBut(20) reads element 19, while 0 and 21 give null.
PictureBox* f_PDeck::pBut(int n) const {
    if (n < 1 || n > ButtonCount)
        return nullptr;
    return pBut_[static_cast<size_t>(n - 1)];
}

void f_PDeck::HideAllPictures() {
    pTitle_->ReleaseCapture();
    pTitle_->hide();
    for (PictureBox* box : pBut_) {
        box->ReleaseCapture();
        box->hide();
    }
}

void f_PDeck::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    pBack_->Move(0, 0, width(), height());
    // While the window is being shown its boxes cannot draw yet: showEvent redraws then.
    if (isVisible())
        Q_EMIT Form_Resize();
}

void f_PDeck::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, as when a minimized window is restored,
    // and emit no signal.
    QWidget::showEvent(event);
    if (!event->spontaneous())
        Q_EMIT Form_Resize();
}

void f_PDeck::keyReleaseEvent(QKeyEvent* event) {
    // A held key can send repeated releases; passing those on keeps one press to one TitleKey.
    if (event->isAutoRepeat())
        return QWidget::keyReleaseEvent(event);
    // The digits of the main row only; the keypad's have key codes of their own.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Down:
        Q_EMIT TitleKey();
        return;
    case Qt::Key_0:
    case Qt::Key_1:
        if (!keypad) {
            Q_EMIT TitleKey();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyReleaseEvent(event);
}
