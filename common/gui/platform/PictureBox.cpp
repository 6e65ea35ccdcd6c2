/*
 * Keeps a widget and its off-screen image in step: drawing goes into the image, and paint events
 * only copy the exposed part to the screen. SyncSize ties the two together and runs before the
 * image is handed out, cleared or painted, because a hidden widget gets no resize event at once.
 * Drawing through hDC or PaintPicture schedules no repaint, so Refresh has to follow it. Mouse
 * events are passed on as signals with numeric button and shift masks.
 */
#include "gui/platform/PictureBox.h"

#include "core/platform/DosPath.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// Buttons combine by addition of bits: left and right held together give 1 | 2 = 3. Buttons other
// than these three add nothing.
int buttonMask(Qt::MouseButtons buttons) {
    int mask = 0;
    if (buttons & Qt::LeftButton)
        mask |= MouseButton::Left;
    if (buttons & Qt::RightButton)
        mask |= MouseButton::Right;
    if (buttons & Qt::MiddleButton)
        mask |= MouseButton::Middle;
    return mask;
}
} // namespace

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
    , surface_(0, 0, 0xC0C0C0) {
    // The image covers the whole widget, so Qt need not erase the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt would send move events only while a button is down.
    setMouseTracking(true);
    surface_.SetFont(MakeFont(fontName_, fontSize_, fontBold_));
    surface_.Resize(width(), height());
}

DrawSurface* PictureBox::hDC() {
    SyncSize();
    return &surface_;
}

// On a visible box setGeometry may already have synchronised through resizeEvent; the call after
// it serves the hidden box. Negative sizes become 0.
void PictureBox::Move(int left, int top, int width, int height) {
    setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    SyncSize();
}

void PictureBox::SyncSize() {
    if (surface_.Width() == width() && surface_.Height() == height())
        return;
    // The image is resized before the signal, so a Resize handler can draw on the new area
    // straight away.
    surface_.Resize(width(), height());
    Q_EMIT Resize();
}

void PictureBox::SetBackColor(int color) {
    // Setting the background colour clears the box, as it always has on this platform.
    surface_.SetBackColor(color);
    Cls();
}

void PictureBox::Cls() {
    SyncSize();
    surface_.Clear();
    if (!picture_.isNull()) {
        QPainter painter(&surface_.Image());
        painter.drawImage(0, 0, picture_);
    }
    update();
}

void PictureBox::Refresh() {
    update();
}

// The name, size and weight are stored besides the surface's font because the single-property
// setters rebuild the font from them. Text already drawn stays as it is.
void PictureBox::SetFont(const std::string& name, float points, bool bold) {
    fontName_ = name;
    fontSize_ = points;
    fontBold_ = bold;
    surface_.SetFont(MakeFont(name, points, bold));
}

void PictureBox::SetCapture() {
    grabMouse();
    // The window is watched because the event announcing a modal dialog goes to it, not to the
    // box. Installing the same filter again does not add a second one.
    window()->installEventFilter(this);
}

void PictureBox::ReleaseCapture() {
    if (HasCapture())
        releaseMouse();
}

bool PictureBox::HasCapture() const {
    return QWidget::mouseGrabber() == this;
}

void PictureBox::SetPicture(const QImage& picture) {
    picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    // Sizing comes before Cls, so that the picture is drawn into an image already large enough for
    // it.
    if (autoSize_ && !picture_.isNull())
        Move(x(), y(), picture_.width(), picture_.height());
    Cls();
}

bool PictureBox::LoadPicture(const std::string& dosPath) {
    QImage picture;
    const bool loaded = picture.load(NativePath(dosPath), "BMP");
    SetPicture(loaded ? picture : QImage());
    return loaded;
}

void PictureBox::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    if (autoSize_ && !picture_.isNull())
        Move(x(), y(), picture_.width(), picture_.height());
}

void PictureBox::PaintPicture(const QImage& picture, float x, float y, float width, float height,
                              float srcX, float srcY, float srcWidth, float srcHeight) {
    SyncSize();
    // Position and size are rounded separately, halves to even: x = 0.5 and width = 1.5 become 0
    // and 2.
    const QRect target(RoundCoord(x), RoundCoord(y), RoundCoord(width), RoundCoord(height));
    const QRect source(RoundCoord(srcX), RoundCoord(srcY), RoundCoord(srcWidth),
                       RoundCoord(srcHeight));
    if (picture.isNull() || target.isEmpty() || source.isEmpty())
        return;
    QPainter painter(&surface_.Image());
    // Stretching repeats or drops whole pixels instead of blending neighbouring colours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, picture, source);
}

int PictureBox::ShiftState(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    return shift;
}

bool PictureBox::eventFilter(QObject* watched, QEvent* event) {
    // Otherwise the first click into a dialog opened from a button would go to the button.
    if (event->type() == QEvent::WindowBlocked && watched == window())
        ReleaseCapture();
    return QWidget::eventFilter(watched, event);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    SyncSize();
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), surface_.Image(), area);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SyncSize();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    // The position is checked because a captured mouse can also be pressed outside the box.
    if (event->button() == Qt::LeftButton)
        pressInside_ = rect().contains(event->position().toPoint());
    Q_EMIT MouseDown(buttonMask(event->button()), ShiftState(event->modifiers()),
                     float(event->position().x()), float(event->position().y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    // A move reports all buttons held, 0 for none, whereas press and release report just the one
    // that changed.
    Q_EMIT MouseMove(buttonMask(event->buttons()), ShiftState(event->modifiers()),
                     float(event->position().x()), float(event->position().y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const float x = float(event->position().x());
    const float y = float(event->position().y());
    Q_EMIT MouseUp(buttonMask(event->button()), ShiftState(event->modifiers()), x, y);
    // A click is the left button's, as on every platform; the others have their own events.
    if (event->button() != Qt::LeftButton)
        return;
    // A click needs both press and release inside the box, and it follows MouseUp.
    if (pressInside_ && rect().contains(event->position().toPoint()))
        Q_EMIT Click();
    pressInside_ = false;
}
