#pragma once
// The classic keyboard events of the programs: a key-down carries a key code (37 left,
// 38 up, 39 right, 40 down, 46 Delete, 65 to 90 the letters, ...), a key press the
// character typed in the 8-bit code page (8 Backspace, 13 Enter, 27 Escape, ...).
class QKeyEvent;

// The key code of a key going down; 0 for a key without one.
int KeyCodeOf(const QKeyEvent& event);
// The character code a key press types; -1 when the key types nothing.
int KeyAsciiOf(const QKeyEvent& event);
