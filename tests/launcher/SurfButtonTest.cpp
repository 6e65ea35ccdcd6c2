/*
 * Checks c_SurfButton, a picture button cut from a skin of three stacked frames, by reading back
 * pixels and counting its signals. Before each test the fixture writes the skin to a scratch
 * folder, paints the background, creates the button in a box above it, connects the handlers and
 * draws once. The tests then send mouse events to the box and compare the state, the pixels, the
 * recorded draws and the clicks. The transparent corner matters twice: the background has to show
 * through it, and the mouse has to count as off the button there.
 */
#include "core/platform/PlatformError.h"
#include "gui/ApiDraw.h"
#include "launcher/SurfButtonAccessible.h"
#include "launcher/c_SurfButton.h"
#include "tests/launcher/LauncherFixture.h"

#include <QAccessible>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
constexpr int kRed = RGB(200, 0, 0);
constexpr int kGreen = RGB(0, 200, 0);
constexpr int kBlue = RGB(0, 0, 200);
constexpr int kMarker = RGB(1, 2, 3);
// The same layout as RGB gives: 255 + 255 * 256, so red and green are full and blue is zero.
constexpr int kYellow = 65535;

// A 100 x 90 skin: one colour per frame, each frame with a black (transparent) 10 x 10
// top-left corner.
QImage testSkin() {
    // This format has no alpha channel, so black alone has to mark the transparent pixels.
    QImage skin(100, 90, QImage::Format_RGB32);
    const int colors[3] = {kRed, kGreen, kBlue};
    QPainter painter(&skin);
    for (int frame = 0; frame < 3; ++frame) {
        painter.fillRect(0, frame * 30, 100, 30, QColor(DrawSurface::ToRgb(colors[frame])));
        painter.fillRect(0, frame * 30, 10, 10, Qt::black);
    }
    return skin;
}

struct SurfButtonTest : ::testing::Test {
    ScratchLauncherFolder folder;
    QWidget window;
    // Qt's parent chain owns both boxes: window deletes back, and back deletes box. The button is
    // declared after window, so it is destroyed before the box it draws in.
    PictureBox* back = new PictureBox(&window);
    PictureBox* box = new PictureBox(back);
    c_SurfButton button;
    std::vector<int16_t> drawn;
    int clicks = 0;

    // The order matters: the skin must be on disk before Create, and the background painted before
    // the first draw copies it. The handlers are connected before Refresh so that this first draw
    // is already in drawn when a test begins.
    void SetUp() override {
        InstallLauncherAccessibility(); // as Playdeck does before its first window
        QDir().mkpath(folder.path("images"));
        ASSERT_TRUE(testSkin().save(folder.path("images/Test.bmp"), "BMP"));
        window.resize(300, 200);
        back->Move(0, 0, 300, 200);
        back->SetBackColor(RGB(64, 64, 64));
        // The button sits at (50, 40), so this pixel lies under its own pixel (2, 2), inside the
        // transparent corner.
        back->hDC()->SetPixel(52, 42, kMarker); // shows through the corner
        button.Create(box, "images\\Test.bmp", "");
        button.xPos(50);
        button.yPos(40);
        QObject::connect(&button, &c_SurfButton::ButtonDraw,
                         [this](int16_t state) { drawn.push_back(state); });
        QObject::connect(&button, &c_SurfButton::Clicked, [this] { ++clicks; });
        box->show();
        window.show();
        button.Refresh(ButtonState::Redraw);
    }
    // A test may end while the button is hovered and its box still holds the mouse capture, which
    // must not reach the next test.
    void TearDown() override { box->ReleaseCapture(); }

    int at(int x, int y) { return box->hDC()->Pixel(x, y); }
};
} // namespace

TEST_F(SurfButtonTest, ShowsOneFrameOverTheWindowBackground) {
    EXPECT_EQ(button.Width(), 100);
    EXPECT_EQ(button.Height(), 30);
    EXPECT_EQ(button.Surf()->Width(1), 100);
    EXPECT_EQ(button.Surf()->Height(1), 90);
    // The mask: transparent black became white, everything else black.
    EXPECT_EQ(button.Surf()->HDC(1)->Pixel(2, 2), 16777215);
    // Row 75 belongs to the third frame, so the mask covers the whole skin and not just the frame
    // on show.
    EXPECT_EQ(button.Surf()->HDC(1)->Pixel(50, 75), 0);

    // Redraw is a request, not a state: the handler receives the state actually drawn.
    EXPECT_EQ(drawn, std::vector<int16_t>{ButtonState::Normal});
    EXPECT_EQ(at(50, 15), kRed);
    EXPECT_EQ(at(2, 2), kMarker);
    EXPECT_EQ(at(5, 5), RGB(64, 64, 64));

    // Refresh(0) while normal draws again; a plain repeat of the state would not.
    button.Refresh(ButtonState::Normal);
    EXPECT_EQ(drawn.size(), 2u);
}

TEST_F(SurfButtonTest, HoverAndPressLooksFollowTheMouse) {
    moveMouse(box, {50, 15});
    EXPECT_EQ(button.State(), ButtonState::Hover);
    EXPECT_EQ(at(50, 15), kGreen); // rows 30 to 59 of the skin
    EXPECT_EQ(at(2, 2), kMarker);
    EXPECT_TRUE(box->HasCapture());

    moveMouse(box, {3, 3}); // a transparent pixel is no part of the button
    EXPECT_EQ(button.State(), ButtonState::Normal);
    EXPECT_EQ(at(50, 15), kRed);

    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, {50, 15});
    EXPECT_EQ(at(50, 15), kBlue);              // rows 60 to 89
    // x = 150 is past the button's width of 100. The press survives the drag but the capture does
    // not, and the release out there ends the press without a click.
    moveMouse(box, {150, 15}, Qt::LeftButton); // dragged away: still pressed
    EXPECT_EQ(button.State(), ButtonState::Pressed);
    EXPECT_FALSE(box->HasCapture());
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, {150, 15});
    EXPECT_EQ(button.State(), ButtonState::Normal);
    EXPECT_EQ(clicks, 0);

    moveMouse(box, {60, 20});
    moveMouse(box, {60, 31}); // just below the box
    EXPECT_EQ(button.State(), ButtonState::Normal);
}

TEST_F(SurfButtonTest, OnlyOpaquePixelsTakeAClick) {
    clickAt(box, {3, 3});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.State(), ButtonState::Normal);

    // Pressed on the button, released on its transparent corner: no click.
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, {50, 15});
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, {3, 3});
    EXPECT_EQ(clicks, 0);

    // Released below the button, where the skin's other frames lie: no click either.
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, {50, 15});
    // Row 45 would be opaque in the 90-row skin, so the hit test has to stop at the frame height
    // of 30 as well as look at the mask.
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, {50, 45});
    EXPECT_EQ(clicks, 0);

    clickAt(box, {50, 15});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsTouching(-1, 15));
    EXPECT_FALSE(button.IsTouching(101, 15));

    button.Locked = true;
    clickAt(box, {50, 15});
    EXPECT_EQ(clicks, 1);
}

TEST_F(SurfButtonTest, CaptionCentredOrBesideTheButton) {
    button.Caption("Go");
    button.Refresh(ButtonState::Redraw);
    int ink = 0;
    // Counting starts at x = 10 because the transparent corner shows the background, which differs
    // from kRed and would pass for ink.
    for (int y = 0; y < 30; ++y)
        for (int x = 10; x < 100; ++x)
            ink += at(x, y) != kRed;
    EXPECT_GT(ink, 5);

    button.bTextPlacement = TextPlacement::RightOfButton;
    button.bTextColor = kYellow;
    button.Refresh(ButtonState::Redraw);
    // A caption beside the button is drawn on the parent's surface. The button covers x 50 to 149
    // and y 40 to 69 there, so the scan takes the same rows from x = 150 on.
    const DrawSurface& surface = *back->hDC();
    int yellowish = 0, shadow = 0, leftOfGap = 0;
    for (int y = 40; y < 70; ++y)
        for (int x = 150; x < 300; ++x) {
            const int pixel = surface.Pixel(x, y);
            const int r = pixel & 255, g = (pixel >> 8) & 255, b = (pixel >> 16) & 255;
            yellowish += r > 160 && g > 160 && b < 100;
            // The limit of 40 lies below the background's 64, so untouched background never counts
            // as shadow.
            shadow += r < 40 && g < 40 && b < 40;
            leftOfGap += x < 155 && pixel != RGB(64, 64, 64);
        }
    EXPECT_GT(yellowish, 5);
    EXPECT_GT(shadow, 5);
    EXPECT_EQ(leftOfGap, 0) << "the caption starts 5 pixels right of the button";

    // The results follow the new width: (400 - 100) / 2 = 150. A caption on the right is centred
    // together with the button, which moves the button left by half the text width.
    window.resize(400, 200);
    button.CenterX();
    EXPECT_EQ(button.xPos(), RoundCoord(150 - box->TextWidth("Go") / 2));
    button.bTextPlacement = TextPlacement::Centred;
    button.CenterX();
    EXPECT_EQ(button.xPos(), 150);
    button.CenterY();
    EXPECT_EQ(button.yPos(), 85);
}

TEST_F(SurfButtonTest, ClonesShareTheSkin) {
    PictureBox* other = new PictureBox(back);
    c_SurfButton clone;
    // The clone is given no picture name: it takes the surface of the button passed in, and Count
    // tells how many buttons hold it.
    clone.Clone(other, button, " ");
    EXPECT_EQ(clone.Surf(), button.Surf());
    EXPECT_EQ(clone.Width(), 100);
    EXPECT_EQ(clone.Height(), 30);
    EXPECT_EQ(button.Surf()->Count(), 2);

    c_SurfButton missing;
    EXPECT_THROW(missing.Create(new PictureBox(back), "images\\None.bmp", ""), PlatformError);
}

TEST_F(SurfButtonTest, ScreenReaderSeesAPushButtonNamedAfterItsGame) {
    button.Caption("OpenArena");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), "OpenArena");
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Events run before the count is read, so a press delivered through the event loop is seen
    // here, and a wrong one would be seen after the hide below.
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    box->hide(); // a button of no game this category presses nothing
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}
