#pragma once
// Hands every mouse-wheel turn over a window to a target's MouseWheel method. One window
// is hooked at a time; the window still receives every event itself.
#include <cstdint>
#include <optional>

class QWidget;

// The receiver of wheel turns: key state, wheel delta (120 per notch, positive away from
// the user) and the pointer's screen position.
class WheelTarget {
public:
    virtual void MouseWheel(int& fwKeys, int& zDelta, int& xPos, int& yPos) = 0;

protected:
    ~WheelTarget() = default;
};

namespace MouseWheel {

constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;

// Key state bits of a wheel message.
namespace Keys {
constexpr int LButton = 0x01;
constexpr int RButton = 0x02;
constexpr int Shift = 0x04;
constexpr int Control = 0x08;
constexpr int MButton = 0x10;
constexpr int XButton1 = 0x20;
constexpr int XButton2 = 0x40;
} // namespace Keys

struct WheelArgs {
    int fwKeys = 0;
    int zDelta = 0;
    int xPos = 0;
    int yPos = 0;
};

// The arguments of a raw wheel message; nothing for any other message.
std::optional<WheelArgs> DecodeWheelMessage(std::uint32_t uMsg, std::uint32_t wParam,
                                            std::int32_t lParam);
// The raw message words for a wheel turn.
std::uint32_t WheelWParam(int fwKeys, int zDelta);
std::int32_t WheelLParam(int xPos, int yPos);

void HookWheel(QWidget* Window, WheelTarget* Target);
void UnhookWheel();

} // namespace MouseWheel
