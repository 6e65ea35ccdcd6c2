/*
 * Tests the PictureBox widget: the surface that keeps its drawing, text measured in its font, its
 * mouse signals, and pictures loaded and stretched onto it. The mouse tests share Window, which
 * holds two boxes side by side, and sendMouse, which lets events in at the top window so that Qt
 * picks the receiving box. Positions go in relative to the window and come out relative to the
 * box: with the box at (10, 10), a press at (15, 12) is reported as (5, 2).
 */
#include "gui/platform/PictureBox.h"
#include "core/platform/DosPath.h"
#include "gui/ApiDraw.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {
using MouseCall = std::tuple<int, int, float, float>;

// Mouse events enter through the window, as the platform delivers them, so that
// grabs and the implicit grab of a pressed button take part.
void sendMouse(QWidget& top, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // button is the one that changed and buttons those held after the event, so a press names its
    // button in both and the release of the last one passes no buttons.
    QMouseEvent event(type, QPointF(pos), QPointF(top.mapToGlobal(pos)), button, buttons,
                      modifiers);
    QCoreApplication::sendEvent(top.windowHandle(), &event);
}

// top owns both boxes as their parent, so the pointers are not deleted here. The window has to be
// shown before sendMouse can use it, because its window handle does not exist until then.
struct Window {
    QWidget top;
    PictureBox* box;
    PictureBox* other;
    Window() {
        top.resize(200, 100);
        box = new PictureBox(&top);
        box->Move(10, 10, 50, 30);
        other = new PictureBox(&top);
        other->Move(100, 10, 50, 30);
        top.show();
    }
};
} // namespace

TEST(PictureBox, KeepsWhatIsDrawnAcrossResizes) {
    PictureBox box;
    int resizes = 0;
    QObject::connect(&box, &PictureBox::Resize, [&] { ++resizes; });
    box.SetBackColor(RGB(0, 0, 50));
    box.Move(0, 0, 10, 8);
    EXPECT_EQ(resizes, 1); // also while hidden
    // Fetched once and used to the end, so the box must keep the same surface object when its size
    // changes.
    DrawSurface* s = box.hDC();
    ASSERT_EQ(s->Width(), 10);
    ASSERT_EQ(s->Height(), 8);
    ApiDraw::BeginDraw(s, PenStyle::Solid, 0, 1, RGB(200, 0, 0), BkMode::Opaque);
    ApiDraw::FillBox(0, 0, 10, 8);
    ApiDraw::EndDraw();
    // The second Move changes nothing and must not raise Resize again, which leaves the count at
    // 2. Pixel (9, 7) is the last of the old area and keeps its red; (13, 8) is the last of the
    // new area and has the back colour.
    box.Move(0, 0, 14, 9);
    box.Move(0, 0, 14, 9);
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(s->Pixel(9, 7), RGB(200, 0, 0));
    EXPECT_EQ(s->Pixel(13, 8), RGB(0, 0, 50));
    box.Cls();
    EXPECT_EQ(s->Pixel(0, 0), RGB(0, 0, 50));
}

TEST(PictureBox, MeasuresTextInItsFont) {
    PictureBox box;
    box.SetFont("Arial", 14, false);
    EXPECT_TRUE(QFontInfo(box.hDC()->Font()).family().contains(QStringLiteral("Liberation")))
        << "install fonts-liberation";
    // The size is given in points: 14 at 96 dots per inch is 14 * 96 / 72 = 18.67, rounded to 19
    // pixels.
    EXPECT_EQ(box.hDC()->Font().pixelSize(), 19);
    const float h14 = box.TextHeight("Ag");
    const float w14 = box.TextWidth("Refresh");
    EXPECT_GE(h14, 20);
    EXPECT_LE(h14, 23);
    EXPECT_EQ(box.TextWidth(""), 0);
    // The widest line sets the width, and the number of lines the height.
    EXPECT_EQ(box.TextWidth("Refresh\r\nA"), w14);
    EXPECT_EQ(box.TextHeight("a\r\nb"), 2 * h14);
    box.SetFontBold(true);
    EXPECT_GT(box.TextWidth("Refresh"), w14);
    box.SetFontSize(8);
    EXPECT_LT(box.TextHeight("Ag"), h14);
    // The name stays as it was asked for, although the font in use is a Liberation one.
    EXPECT_EQ(box.FontName(), "Arial");
}

TEST(PictureBox, ReportsButtonsShiftAndPositionAndClick) {
    Window w;
    std::vector<MouseCall> downs, moves, ups;
    int clicks = 0;
    QObject::connect(w.box, &PictureBox::MouseDown,
                     [&](int b, int s, float x, float y) { downs.emplace_back(b, s, x, y); });
    QObject::connect(w.box, &PictureBox::MouseMove,
                     [&](int b, int s, float x, float y) { moves.emplace_back(b, s, x, y); });
    QObject::connect(w.box, &PictureBox::MouseUp,
                     [&](int b, int s, float x, float y) { ups.emplace_back(b, s, x, y); });
    QObject::connect(w.box, &PictureBox::Click, [&] { ++clicks; });

    sendMouse(w.top, QEvent::MouseMove, {15, 12}, Qt::NoButton, Qt::NoButton);
    sendMouse(w.top, QEvent::MouseButtonPress, {15, 12}, Qt::RightButton, Qt::RightButton,
              Qt::ShiftModifier | Qt::ControlModifier);
    sendMouse(w.top, QEvent::MouseMove, {16, 13}, Qt::NoButton, Qt::RightButton | Qt::MiddleButton,
              Qt::AltModifier);
    sendMouse(w.top, QEvent::MouseButtonRelease, {16, 13}, Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(downs.size(), 1u);
    // The first number is the button, 2 for the right one. The second adds up the keys: 1 for
    // Shift and 2 for Control make 3.
    EXPECT_EQ(downs[0], MouseCall(2, 3, 5.0f, 2.0f));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], MouseCall(0, 0, 5.0f, 2.0f));
    // A move reports all the buttons held, right 2 and middle 4 making 6, where a press or release
    // reports the one that changed. Alt counts as 4.
    EXPECT_EQ(moves[1], MouseCall(6, 4, 6.0f, 3.0f));
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0], MouseCall(2, 0, 6.0f, 3.0f));
    // Only the left button clicks; the others report their downs and ups alone.
    EXPECT_EQ(clicks, 0);
    for (const Qt::MouseButton button : {Qt::MiddleButton, Qt::LeftButton}) {
        sendMouse(w.top, QEvent::MouseButtonPress, {15, 12}, button, button);
        sendMouse(w.top, QEvent::MouseButtonRelease, {15, 12}, button, Qt::NoButton);
    }
    // One release from before and two from the loop; of the three, just the left button's was a
    // click.
    EXPECT_EQ(ups.size(), 3u);
    EXPECT_EQ(clicks, 1);
    // Keeps the first entry alone, so that the next release is ups[1].
    ups.resize(1);

    // Released elsewhere: the press still delivers the release, but it is no click.
    sendMouse(w.top, QEvent::MouseButtonPress, {15, 12}, Qt::LeftButton, Qt::LeftButton);
    // This point lies over the other box, but the press has bound the mouse to the first one.
    // Measured from there it is (120 - 10, 20 - 10), beyond the box's own 50 by 30.
    sendMouse(w.top, QEvent::MouseButtonRelease, {120, 20}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(ups.size(), 2u);
    EXPECT_EQ(ups[1], MouseCall(1, 0, 110.0f, 10.0f));
    EXPECT_EQ(clicks, 1);
}

TEST(PictureBox, CaptureBringsMovesFromElsewhere) {
    Window w;
    std::vector<MouseCall> moves;
    QObject::connect(w.box, &PictureBox::MouseMove,
                     [&](int b, int s, float x, float y) { moves.emplace_back(b, s, x, y); });
    EXPECT_FALSE(w.box->HasCapture());
    // No button is held in this test, so only the capture can bring the move over the other box to
    // this one.
    w.box->SetCapture();
    EXPECT_TRUE(w.box->HasCapture());
    EXPECT_FALSE(w.other->HasCapture());
    sendMouse(w.top, QEvent::MouseMove, {110, 20}, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], MouseCall(0, 0, 100.0f, 10.0f));
    w.box->ReleaseCapture();
    EXPECT_FALSE(w.box->HasCapture());
    // Over the other box again, now without the capture: the count must stay at 1.
    sendMouse(w.top, QEvent::MouseMove, {111, 20}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(moves.size(), 1u);
    w.box->ReleaseCapture(); // releasing what it does not hold is harmless
}

TEST(PictureBox, LoadsABitmapAndCopiesStretchedRectangles) {
    QTemporaryDir dir;
    QImage pic(4, 2, QImage::Format_RGB32);
    pic.fill(Qt::black);
    pic.setPixel(0, 0, qRgb(255, 0, 0));
    pic.setPixel(1, 0, qRgb(0, 0, 255));
    pic.setPixel(2, 0, qRgb(0, 255, 0));
    const QString file = dir.filePath(QStringLiteral("Pic.bmp"));
    ASSERT_TRUE(pic.save(file, "BMP"));

    PictureBox box;
    box.Move(0, 0, 20, 20);
    // A failed load is told by the return value, not by an exception, and leaves the box without a
    // picture.
    EXPECT_FALSE(box.LoadPicture(DosPath(dir.filePath(QStringLiteral("missing.bmp")))));
    EXPECT_TRUE(box.Picture().isNull());
    box.SetAutoSize(true);
    // The file was saved as Pic.bmp, so the DOS path has to find it in another case. With AutoSize
    // on, the box shrinks from 20 x 20 to the picture's 4 x 2 and shows it without a further call.
    ASSERT_TRUE(box.LoadPicture(DosPath(dir.filePath(QStringLiteral("PIC.BMP")))));
    EXPECT_EQ(box.ScaleWidth(), 4);
    EXPECT_EQ(box.ScaleHeight(), 2);
    EXPECT_EQ(box.hDC()->Pixel(1, 0), RGB(0, 0, 255));

    // Switched off so that the box can have a size other than the picture's.
    box.SetAutoSize(false);
    box.Move(0, 0, 10, 6);
    // Cells (0,0) and (1,0) of the picture into 2 x 3 pixels each.
    box.PaintPicture(box.Picture(), 2, 1, 4, 3, 0, 0, 2, 1);
    // The target covers x 2 to 5 and y 1 to 3: 4 / 2 = 2 pixels across and 3 / 1 = 3 down for a
    // source pixel. Red therefore ends at (3, 3) and blue at (5, 3). The last two checks look just
    // outside: the green third pixel must not appear on the right, nor red below.
    const DrawSurface* s = box.hDC();
    EXPECT_EQ(s->Pixel(2, 1), RGB(255, 0, 0));
    EXPECT_EQ(s->Pixel(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(s->Pixel(4, 1), RGB(0, 0, 255));
    EXPECT_EQ(s->Pixel(5, 3), RGB(0, 0, 255));
    EXPECT_NE(s->Pixel(6, 1), RGB(0, 255, 0));
    EXPECT_NE(s->Pixel(2, 4), RGB(255, 0, 0));
}
