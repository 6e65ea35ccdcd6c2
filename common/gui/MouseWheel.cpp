/*
 * Watches one window through an event filter, packs each vertical wheel turn into the two words of
 * a raw wheel message and decodes them again, so the target gets its values in that message's
 * 16-bit ranges. Window and filter sit in one shared hook: HookWheel replaces whatever was hooked,
 * and UnhookWheel empties it. The target is held as a plain pointer and must live as long as the
 * hook.
 */
#include "gui/MouseWheel.h"

#include <QApplication>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace MouseWheel {
namespace {

int keyState(const QWheelEvent& event) {
    int keys = 0;
    const Qt::MouseButtons buttons = event.buttons();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (buttons & Qt::LeftButton)
        keys |= Keys::LButton;
    if (buttons & Qt::RightButton)
        keys |= Keys::RButton;
    if (modifiers & Qt::ShiftModifier)
        keys |= Keys::Shift;
    if (modifiers & Qt::ControlModifier)
        keys |= Keys::Control;
    if (buttons & Qt::MiddleButton)
        keys |= Keys::MButton;
    if (buttons & Qt::BackButton)
        keys |= Keys::XButton1;
    if (buttons & Qt::ForwardButton)
        keys |= Keys::XButton2;
    return keys;
}

// Watches the hooked window's events and lets every one of them through.
class WheelFilter final : public QObject {
public:
    WheelTarget* target = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || !target)
            return QObject::eventFilter(watched, event);
        const auto& wheel = static_cast<const QWheelEvent&>(*event);
        // A purely horizontal turn has no y part and is not reported to the target.
        const int delta = wheel.angleDelta().y();
        if (delta != 0) {
            const QPoint screen = wheel.globalPosition().toPoint();
            if (auto args = DecodeWheelMessage(WM_MOUSEWHEEL, WheelWParam(keyState(wheel), delta),
                                               WheelLParam(screen.x(), screen.y())))
                target->MouseWheel(args->fwKeys, args->zDelta, args->xPos, args->yPos);
        }
        return QObject::eventFilter(watched, event);
    }
};

struct Hook {
    QPointer<QWidget> window;
    WheelFilter* filter = nullptr;
};

Hook hook;

} // namespace

// The low word of wParam holds the keys, the high word the signed turn: 0xFF880008 gives keys 8
// and delta -120.
std::optional<WheelArgs> DecodeWheelMessage(std::uint32_t uMsg, std::uint32_t wParam,
                                            std::int32_t lParam) {
    if (uMsg != WM_MOUSEWHEEL)
        return std::nullopt;
    WheelArgs args;
    args.fwKeys = int(wParam & 0xFFFF);
    args.zDelta = int(std::int16_t(std::uint16_t(wParam >> 16)));
    // Taken unsigned, so an x of -5 arrives as 65531.
    args.xPos = int(std::uint32_t(lParam) & 0xFFFF);
    // The signed high word: a pointer left of the main screen (negative x) must not
    // move yPos.
    args.yPos = int(std::int16_t(std::uint16_t(std::uint32_t(lParam) >> 16)));
    return args;
}

std::uint32_t WheelWParam(int fwKeys, int zDelta) {
    return (std::uint32_t(std::uint16_t(zDelta)) << 16) | std::uint16_t(fwKeys);
}

// xPos is cut to 16 bits first; the sign bits of a negative one would otherwise overwrite yPos.
std::int32_t WheelLParam(int xPos, int yPos) {
    return std::int32_t((std::uint32_t(std::uint16_t(yPos)) << 16) | std::uint16_t(xPos));
}

void HookWheel(QWidget* Window, WheelTarget* Target) {
    UnhookWheel();
    if (!Window)
        return;
    hook.window = Window;
    hook.filter = new WheelFilter;
    hook.filter->target = Target;
    Window->installEventFilter(hook.filter);
}

void UnhookWheel() {
    // A window destroyed earlier has cleared its pointer; the filter has no parent, so it is
    // deleted here either way.
    if (hook.window && hook.filter)
        hook.window->removeEventFilter(hook.filter);
    delete hook.filter;
    hook = Hook{};
}

} // namespace MouseWheel
