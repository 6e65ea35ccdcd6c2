/*
 * Checks the mouse wheel at two levels: the numbers of a wheel message, decoded and encoded, and
 * real Qt wheel events sent to a hooked window. In the second, Recorder notes what the hook hands
 * to its target, while CountingWindow counts what still arrives at the window. There is one hook
 * at a time for the whole program, so a test that sets it takes it off again before its window and
 * target go away.
 */
#include "gui/MouseWheel.h"
#include "gui/platform/PictureBox.h"

#include <QCoreApplication>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

using namespace MouseWheel;

// The platform's own events are spontaneous, and only those travel up from a child to
// its window; QCoreApplication lets this friend send one.
bool qt_sendSpontaneousEvent(QObject* receiver, QEvent* event) {
    return QCoreApplication::sendSpontaneousEvent(receiver, event);
}

namespace {
// args is compared only where isWheel is true; the other row leaves it empty.
struct Case {
    std::uint32_t msg;
    std::uint32_t wParam;
    std::int32_t lParam;
    bool isWheel;
    WheelArgs args;
};

class DecodeWheel : public ::testing::TestWithParam<Case> {};

// Both halves are cut to 16 bits before they are joined, or the sign bits of a negative low word
// would overwrite the high one. words(100, -10) gives 0x0064FFF6, whose low word reads as 65526
// without a sign.
std::int32_t words(int high, int low) {
    return std::int32_t((std::uint32_t(std::uint16_t(high)) << 16) | std::uint16_t(low));
}

// The arguments come as references, so their values are copied at the time of the call.
struct Recorder final : WheelTarget {
    std::vector<WheelArgs> calls;
    void MouseWheel(int& fwKeys, int& zDelta, int& xPos, int& yPos) override {
        calls.push_back({fwKeys, zDelta, xPos, yPos});
    }
};

// A window that counts the wheel events that reach it.
struct CountingWindow final : QWidget {
    int wheels = 0;
    void wheelEvent(QWheelEvent* event) override {
        ++wheels;
        event->accept();
    }
};

void sendWheel(QWidget& top, QPoint pos, int delta, Qt::KeyboardModifiers modifiers,
               Qt::MouseButtons buttons = Qt::NoButton) {
    // The turn is in the angle delta, with no pixel delta. The event goes to the window handle
    // rather than to a widget, which leaves it to Qt to find the child under pos.
    QWheelEvent event(QPointF(pos), QPointF(top.mapToGlobal(pos)), QPoint(), QPoint(0, delta),
                      buttons, modifiers, Qt::NoScrollPhase, false);
    qt_sendSpontaneousEvent(top.windowHandle(), &event);
}
} // namespace

TEST_P(DecodeWheel, GivesKeysDeltaAndPosition) {
    const Case& c = GetParam();
    const auto args = DecodeWheelMessage(c.msg, c.wParam, c.lParam);
    ASSERT_EQ(args.has_value(), c.isWheel);
    // The row that is no wheel message ends here; its wParam holds a turn of 120 all the same, so
    // the message number alone must decide.
    if (!args)
        return;
    EXPECT_EQ(args->fwKeys, c.args.fwKeys);
    EXPECT_EQ(args->zDelta, c.args.zDelta);
    EXPECT_EQ(args->xPos, c.args.xPos);
    EXPECT_EQ(args->yPos, c.args.yPos);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, DecodeWheel,
    ::testing::Values(
        Case{0x020A, std::uint32_t(words(-120, 0)), words(300, 200), true, {0, -120, 200, 300}},
        Case{0x020A, std::uint32_t(words(120, 8)), 0, true, {8, 120, 0, 0}},
        Case{0x020A, std::uint32_t(words(-360, 0x14)), words(5, 7), true, {0x14, -360, 7, 5}},
        // left of the main screen: x reads as its low word, y stays y
        Case{0x020A, std::uint32_t(words(120, 0)), words(100, -10), true, {0, 120, 65526, 100}},
        Case{0x0200, std::uint32_t(words(120, 0)), 0, false, {}}));

TEST(MouseWheel, EncodesWhatItDecodes) {
    // WheelLParam takes x first, while words() above takes the high word, y, first. y comes back
    // with its sign; a negative x would not, which is why x is positive here.
    const auto args =
        DecodeWheelMessage(WM_MOUSEWHEEL, WheelWParam(Keys::Control, -240), WheelLParam(1919, -5));
    ASSERT_TRUE(args);
    EXPECT_EQ(args->fwKeys, Keys::Control);
    EXPECT_EQ(args->zDelta, -240);
    EXPECT_EQ(args->xPos, 1919);
    EXPECT_EQ(args->yPos, -5);
}

TEST(MouseWheel, HookedWindowHandsEveryTurnToTheTargetAndStillGetsIt) {
    CountingWindow top;
    top.resize(200, 100);
    // The box covers x 10 to 59 and y 10 to 39, so the first turn at (20, 20) lands on it and has
    // to travel up to top. The target must still hear of it just once.
    auto* box = new PictureBox(&top);
    box->Move(10, 10, 50, 30);
    top.show();
    Recorder target;
    HookWheel(&top, &target);

    sendWheel(top, {20, 20}, -120, Qt::NoModifier); // over the child box
    EXPECT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(top.wheels, 1);
    sendWheel(top, {150, 80}, 240, Qt::ControlModifier | Qt::ShiftModifier, Qt::LeftButton);
    ASSERT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(target.calls[0].zDelta, -120);
    EXPECT_EQ(target.calls[0].fwKeys, 0);
    // The target gets screen positions, not positions in the window.
    const QPoint screen = top.mapToGlobal(QPoint(150, 80));
    EXPECT_EQ(target.calls[1].zDelta, 240);
    EXPECT_EQ(target.calls[1].fwKeys, Keys::Control | Keys::Shift | Keys::LButton);
    EXPECT_EQ(target.calls[1].xPos, screen.x());
    EXPECT_EQ(target.calls[1].yPos, screen.y());
    EXPECT_EQ(top.wheels, 2);

    // Unhooking cuts off the target alone: the window goes on counting its own events.
    UnhookWheel();
    sendWheel(top, {150, 80}, 120, Qt::NoModifier);
    EXPECT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(top.wheels, 3);

    // A second hook replaces the first.
    CountingWindow second;
    second.resize(50, 50);
    second.show();
    HookWheel(&top, &target);
    Recorder other;
    HookWheel(&second, &other);
    sendWheel(top, {150, 80}, 120, Qt::NoModifier);
    sendWheel(second, {5, 5}, 120, Qt::NoModifier);
    EXPECT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(other.calls.size(), 1u);
    UnhookWheel();
}
