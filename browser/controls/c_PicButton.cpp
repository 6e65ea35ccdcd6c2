/*
 * Draws a push button into a picture box and turns mouse and keys into Clicked. Create binds the
 * box: its mouse signals arrive at the PicBox_ slots, its focus and key events through
 * eventFilter. Both lead to DrawButton, which records the state and paints it: 0 at rest, 1 under
 * the mouse, 2 held down. That recorded state decides what the next event does.
 */
#include "browser/controls/c_PicButton.h"

#include "gui/ApiDraw.h"
#include "gui/DrawnControl.h"
#include "gui/KeyboardBox.h"
#include "gui/platform/PictureBox.h"

#include <QKeyEvent>

using namespace ApiDraw;

namespace {
// Each member holds three colours, indexed by the button's state.
struct ColorSet {
    c_PicButton::Looks face, gradient, caption, captionShadow, lightEdge, darkEdge;
};

const ColorSet kSets[3] = {
    // blue
    {{RGB(0, 0, 250), RGB(150, 0, 250), RGB(0, 0, 100)},
     {RGB(0, 0, 100), RGB(50, 0, 100), RGB(0, 0, 250)},
     {RGB(220, 220, 255), RGB(255, 255, 255), RGB(255, 0, 100)},
     {RGB(0, 0, 0), RGB(30, 30, 30), RGB(0, 0, 0)},
     {RGB(200, 200, 255), RGB(200, 200, 255), RGB(0, 0, 0)},
     {RGB(0, 0, 0), RGB(0, 0, 0), RGB(200, 200, 255)}},
    // green
    {{RGB(0, 200, 50), RGB(150, 200, 50), RGB(0, 50, 20)},
     {RGB(0, 50, 20), RGB(0, 50, 20), RGB(0, 200, 50)},
     {RGB(220, 255, 220), RGB(255, 200, 200), RGB(255, 0, 0)},
     {RGB(0, 30, 10), RGB(0, 30, 10), RGB(0, 0, 0)},
     {RGB(200, 255, 200), RGB(200, 255, 200), RGB(0, 55, 0)},
     {RGB(0, 55, 0), RGB(0, 55, 0), RGB(200, 255, 200)}},
    // red
    {{RGB(200, 0, 0), RGB(200, 0, 100), RGB(100, 0, 0)},
     {RGB(100, 0, 0), RGB(100, 0, 50), RGB(200, 0, 0)},
     {RGB(255, 220, 220), RGB(255, 255, 255), RGB(0, 0, 0)},
     {RGB(0, 0, 0), RGB(0, 0, 0), RGB(250, 220, 220)},
     {RGB(255, 220, 220), RGB(255, 220, 220), RGB(0, 0, 50)},
     {RGB(0, 0, 50), RGB(0, 0, 50), RGB(255, 220, 220)}},
};
} // namespace

c_PicButton::c_PicButton(QObject* parent)
    : QObject(parent) {
    SetColors(0, false);
}

void c_PicButton::Caption(const std::string& NewCaption) {
    caption_ = NewCaption;
    // A new caption also puts the button back to rest, so a Space held down at that moment no
    // longer clicks when released.
    DrawButton(0);
    DrawnControl::Notify(pBox_, QAccessible::NameChanged);
}

void c_PicButton::Create(PictureBox* PicBox, const std::string& Text) {
    // Mouse signals of an earlier box must not reach this button any more.
    if (pBox_)
        disconnect(pBox_, nullptr, this, nullptr);
    pBox_ = PicBox;
    if (pBox_) {
        connect(pBox_, &PictureBox::MouseDown, this, &c_PicButton::PicBox_MouseDown);
        connect(pBox_, &PictureBox::MouseMove, this, &c_PicButton::PicBox_MouseMove);
        connect(pBox_, &PictureBox::MouseUp, this, &c_PicButton::PicBox_MouseUp);
        // Tab reaches the button; a click leaves the focus where it was.
        pBox_->setFocusPolicy(Qt::TabFocus);
        pBox_->installEventFilter(this);
        DrawnControl::Attach(pBox_, this);
    }
    // Also paints the button for the first time in its new box.
    Caption(Text);
}

void c_PicButton::SetColors(int cSet, bool RefreshButton) {
    // Any other number keeps the present colours; the redraw below still happens if asked for.
    if (cSet >= 0 && cSet <= 2) {
        const ColorSet& set = kSets[cSet];
        faceColor_ = set.face;
        gradientColor_ = set.gradient;
        captionColor_ = set.caption;
        captionShadowColor_ = set.captionShadow;
        lightEdgeColor_ = set.lightEdge;
        darkEdgeColor_ = set.darkEdge;
    }
    if (RefreshButton)
        DrawButton(0);
}

void c_PicButton::Click() {
    Q_EMIT Clicked();
}

void c_PicButton::DrawButton(int State) {
    // Recorded even without a box, so the state is right whether or not anything can be painted.
    buttonState_ = State;
    if (!pBox_)
        return;
    const float W = float(pBox_->ScaleWidth());
    const float H = float(pBox_->ScaleHeight());
    // Indexes the three-colour arrays unchecked, so State must be 0, 1 or 2.
    const auto s = static_cast<size_t>(State);
    BeginDraw(pBox_->hDC(), PenStyle::Solid, lightEdgeColor_[s], 4, faceColor_[s], BkMode::Opaque);
    MovePen(2, H - 2);
    DrawLineTo(2, 1);
    MovePen(2, 2);
    DrawLineTo(W - 1, 2);
    DiagonalGradient(3, 3, W - 3, H - 3, faceColor_[s], gradientColor_[s]);
    // The dark edges come after the gradient and the light ones, so they lie on top where the
    // corners meet.
    ChangePen(PenStyle::Solid, darkEdgeColor_[s], 4);
    MovePen(W + 4, -1);
    DrawLineTo(W - 2, 5);
    DrawLineTo(W - 2, H - 1);
    MovePen(W - 2, H - 2);
    DrawLineTo(5, H - 2);
    DrawLineTo(-1, H + 4);
    // Centres the caption, then lifts it by 2: in a box of 100 by 30, a text of 40 by 14 starts at
    // x = 30, y = 6.
    const float x = W / 2 - pBox_->TextWidth(caption_) / 2;
    const float y = H / 2 - pBox_->TextHeight(caption_) / 2 - 2;
    // Transparent, or the text's background would cover the gradient, and the caption its own
    // shadow.
    ChangeBkMode(BkMode::Transparent);
    DrawTextColor(captionShadowColor_[s]);
    PrintText(caption_, x + 2, y + 2);
    DrawTextColor(captionColor_[s]);
    PrintText(caption_, x, y);
    if (pBox_->hasFocus())
        DrawFocus(State);
    EndDraw();
    pBox_->Refresh();
}

// Paints into the drawing under way, so it belongs between BeginDraw and EndDraw.
void c_PicButton::DrawFocus(int State) {
    const float W = float(pBox_->ScaleWidth());
    const float H = float(pBox_->ScaleHeight());
    KeyboardBox::DrawMark(6, 5, W - 7, H - 6, captionColor_[static_cast<size_t>(State)]);
}

bool c_PicButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pBox_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Repaints in the current state, only to add or remove the focus mark.
            DrawButton(buttonState_);
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // A key the button uses is swallowed here; any other goes on to the box.
            return KeyEvent(*event);
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Space is held down and clicks when released, Enter clicks at once.
bool c_PicButton::KeyEvent(const QEvent& event) {
    const auto& key = static_cast<const QKeyEvent&>(event);
    const bool press = event.type() == QEvent::KeyPress;
    if (key.key() == Qt::Key_Space && key.modifiers() == Qt::NoModifier) {
        // Repeats of a held Space are swallowed without effect, so holding it gives one click, on
        // the real release.
        if (key.isAutoRepeat())
            return true;
        if (press) {
            DrawButton(2);
        } else if (buttonState_ == 2) {
            DrawButton(0);
            Q_EMIT Clicked();
        }
        return true;
    }
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && press) {
        Q_EMIT Clicked();
        return true;
    }
    return false;
}

void c_PicButton::PicBox_MouseDown(int, int, float, float) {
    DrawButton(2);
}

void c_PicButton::PicBox_MouseMove(int, int, float X, float Y) {
    if (!pBox_)
        return;
    // With the capture, moves outside the box are reported too; without it the button would not
    // learn that the mouse left and would keep its hover look.
    if (!pBox_->HasCapture())
        pBox_->SetCapture();
    const float W = float(pBox_->ScaleWidth());
    const float H = float(pBox_->ScaleHeight());
    if (X >= 0 && X <= W && Y >= 0 && Y <= H) {
        // Only the resting look changes to hover, so a button held down stays so while the mouse
        // moves over it.
        if (buttonState_ == 0)
            DrawButton(1);
    } else {
        if (pBox_->HasCapture())
            pBox_->ReleaseCapture();
        // Likewise, leaving ends the hover look but not the held one.
        if (buttonState_ == 1)
            DrawButton(0);
    }
}

void c_PicButton::PicBox_MouseUp(int, int, float, float) {
    // At rest before the signal, so slots run with the button already drawn as released; the next
    // move over it brings the hover look back.
    DrawButton(0);
    Q_EMIT Clicked();
}
