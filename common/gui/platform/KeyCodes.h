#pragma once
// The classic keyboard events of the programs: a key-down carries a key code, a key press
// the character typed in the 8-bit code page.
class QKeyEvent;

// Key codes of a key-down; the digits and the letters A to Z are their own characters.
namespace KeyCodes {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Alt = 18;
inline constexpr int Pause = 19;
inline constexpr int CapsLock = 20;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int F1 = 112;
} // namespace KeyCodes

// Character codes of a key press that types no letter.
namespace KeyChars {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
} // namespace KeyChars

// The key code of a key going down; 0 for a key without one.
int KeyCodeOf(const QKeyEvent& event);
// The character code a key press types; -1 when the key types nothing.
int KeyAsciiOf(const QKeyEvent& event);
