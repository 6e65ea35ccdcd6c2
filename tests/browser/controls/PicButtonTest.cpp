#include "browser/controls/c_PicButton.h"
#include "gui/ApiDraw.h"
#include "gui/platform/PictureBox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace {
// Colours within a few steps of each other per channel (gradient pixels).
::testing::AssertionResult near(int actual, int expected) {
    for (int shift : {0, 8, 16})
        if (std::abs(((actual >> shift) & 255) - ((expected >> shift) & 255)) > 3)
            return ::testing::AssertionFailure() << std::hex << actual << " vs " << expected;
    return ::testing::AssertionSuccess();
}

// Events enter through the window so the platform's grabs decide who gets them.
void sendMouse(QWidget& top, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(top.mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(top.windowHandle(), &event);
}

struct ButtonWindow : ::testing::Test {
    QWidget top;
    PictureBox* box = nullptr;
    c_PicButton button;
    int clicks = 0;

    void SetUp() override {
        top.resize(300, 100);
        box = new PictureBox(&top);
        box->Move(20, 20, 117, 28);
        box->SetFont("Arial", 10, true);
        top.show();
        button.Create(box, "Refresh");
        QObject::connect(&button, &c_PicButton::Clicked, [this] { ++clicks; });
    }
    // The look of the button drawn now, for comparison with a look drawn later.
    QImage look() const { return box->hDC()->Image().copy(); }
    // In window coordinates: a point on the button and one beside it.
    static QPoint on() { return {60, 30}; }
    static QPoint off() { return {250, 80}; }
};
} // namespace

TEST_F(ButtonWindow, NormalLookHasLightTopLeftGradientFaceAndDarkBottomRight) {
    const DrawSurface* s = box->hDC();
    const int W = s->Width(), H = s->Height();
    EXPECT_EQ(button.ButtonState(), 0);
    EXPECT_EQ(s->Pixel(1, H / 2), RGB(200, 200, 255));    // left light edge, 4 wide
    EXPECT_EQ(s->Pixel(W / 2, 1), RGB(200, 200, 255));    // top light edge
    EXPECT_EQ(s->Pixel(W - 2, H / 2), RGB(0, 0, 0));      // right dark edge
    EXPECT_EQ(s->Pixel(W / 2 + 30, H - 2), RGB(0, 0, 0)); // bottom dark edge
    // Bevelled corners: the light edge ends in a point, the dark one cuts it off.
    EXPECT_EQ(s->Pixel(W - 1, 0), RGB(200, 200, 255));
    EXPECT_EQ(s->Pixel(W - 1, 3), RGB(0, 0, 0));
    EXPECT_EQ(s->Pixel(0, H - 2), RGB(200, 200, 255));
    EXPECT_EQ(s->Pixel(3, H - 1), RGB(0, 0, 0));
    EXPECT_EQ(s->Pixel(0, H - 1), box->BackColor());   // neither edge reaches the very corner
    EXPECT_TRUE(near(s->Pixel(3, 3), RGB(0, 0, 250))); // the gradient starts at the face
    const int last = s->Pixel(W - 5, H - 5);           // and darkens towards the corner
    EXPECT_LT((last >> 16) & 255, 120);
}

TEST_F(ButtonWindow, LooksFollowTheMouseAndReleaseOutsideStillClicks) {
    const QImage normal = look();
    sendMouse(top, QEvent::MouseMove, on(), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(button.ButtonState(), 1);
    EXPECT_TRUE(box->HasCapture());
    EXPECT_TRUE(near(box->hDC()->Pixel(3, 3), RGB(150, 0, 250)));

    sendMouse(top, QEvent::MouseMove, off(), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(button.ButtonState(), 0);
    EXPECT_FALSE(box->HasCapture());
    EXPECT_EQ(look(), normal);

    sendMouse(top, QEvent::MouseMove, on(), Qt::NoButton, Qt::NoButton);
    sendMouse(top, QEvent::MouseButtonPress, on(), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(button.ButtonState(), 2);
    const QImage held = look();
    EXPECT_EQ(box->hDC()->Pixel(1, 14), RGB(0, 0, 0)); // edges swapped
    sendMouse(top, QEvent::MouseMove, off(), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(button.ButtonState(), 2);
    EXPECT_EQ(look(), held);
    EXPECT_EQ(clicks, 0);
    sendMouse(top, QEvent::MouseButtonRelease, off(), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.ButtonState(), 0);
    EXPECT_EQ(look(), normal);
}

TEST_F(ButtonWindow, ModalWindowOpenedByAClickEndsTheCapture) {
    QDialog dialog;
    dialog.resize(100, 100);
    QObject::connect(&button, &c_PicButton::Clicked, [&] {
        dialog.setModal(true);
        dialog.show();
    });
    sendMouse(top, QEvent::MouseMove, on(), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(box->HasCapture());
    sendMouse(top, QEvent::MouseButtonPress, on(), Qt::LeftButton, Qt::LeftButton);
    sendMouse(top, QEvent::MouseButtonRelease, on(), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(box->HasCapture());
    // A click into the dialog, straight away, is the dialog's.
    sendMouse(dialog, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(dialog, QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks, 1);
    dialog.close();
}

TEST_F(ButtonWindow, AnyButtonPressesAndReleaseOnTheButtonClicks) {
    sendMouse(top, QEvent::MouseButtonPress, on(), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(button.ButtonState(), 2);
    sendMouse(top, QEvent::MouseButtonRelease, on(), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(clicks, 1);
    button.Click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button.ButtonState(), 0);
}

TEST_F(ButtonWindow, SetColorsDrawsOnlyWhenAsked) {
    button.SetColors(1, false);
    EXPECT_TRUE(near(box->hDC()->Pixel(3, 3), RGB(0, 0, 250))); // still blue on screen
    button.SetColors(1, true);
    EXPECT_TRUE(near(box->hDC()->Pixel(3, 3), RGB(0, 200, 50)));
    const QImage green = look();

    // Held down, then an unknown set: colours stay, the normal look comes back.
    button.PicBox_MouseDown(1, 0, 5, 5);
    ASSERT_NE(look(), green);
    button.SetColors(5, true);
    EXPECT_EQ(button.ButtonState(), 0);
    EXPECT_EQ(look(), green);

    button.SetColors(2, true);
    EXPECT_TRUE(near(box->hDC()->Pixel(3, 3), RGB(200, 0, 0)));
}

TEST_F(ButtonWindow, HeldLookSwapsFaceAndEdgesOfTheNormalLook) {
    for (int set = 0; set < 3; ++set) {
        button.SetColors(set, false);
        EXPECT_EQ(button.FaceColor()[2], button.GradientColor()[0]) << set;
        EXPECT_EQ(button.GradientColor()[2], button.FaceColor()[0]) << set;
        EXPECT_EQ(button.LightEdgeColor()[2], button.DarkEdgeColor()[0]) << set;
        EXPECT_EQ(button.DarkEdgeColor()[2], button.LightEdgeColor()[0]) << set;
    }
}

TEST_F(ButtonWindow, NewCaptionDrawsTheNormalLookWithTheTextCentred) {
    button.PicBox_MouseDown(1, 0, 5, 5);
    box->Move(20, 20, 200, 40);
    button.Caption("Stop");
    EXPECT_EQ(button.Caption(), "Stop");
    EXPECT_EQ(button.ButtonState(), 0);
    // The caption colour lands around the middle of the box.
    const DrawSurface* s = box->hDC();
    int left = s->Width(), right = -1;
    for (int y = 0; y < s->Height(); ++y)
        for (int x = 0; x < s->Width(); ++x)
            if (s->Pixel(x, y) == RGB(220, 220, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right) / 2.0, 100, 3);
}
