/*
 * Translates Qt key events into the numbers the programs' keyboard handlers use. Named keys are
 * looked up in a table, digits, letters and function keys follow from their Qt values, and the
 * typed character comes separately from the event's text.
 */
#include "gui/platform/KeyCodes.h"

#include "core/platform/Text.h"

#include <QKeyEvent>

namespace {
struct KeyPair {
    int qtKey;
    int code;
};

using namespace KeyCodes;
// Shift+Tab reaches Qt programs as Backtab, so it shares the code of Tab.
constexpr KeyPair kKeyCodes[] = {
    {Qt::Key_Backspace, Backspace}, {Qt::Key_Tab, Tab},           {Qt::Key_Backtab, Tab},
    {Qt::Key_Return, Enter},        {Qt::Key_Enter, Enter},       {Qt::Key_Shift, Shift},
    {Qt::Key_Control, Control},     {Qt::Key_Alt, Alt},           {Qt::Key_Pause, Pause},
    {Qt::Key_CapsLock, CapsLock},   {Qt::Key_Escape, Escape},     {Qt::Key_Space, Space},
    {Qt::Key_PageUp, PageUp},       {Qt::Key_PageDown, PageDown}, {Qt::Key_End, End},
    {Qt::Key_Home, Home},           {Qt::Key_Left, Left},         {Qt::Key_Up, Up},
    {Qt::Key_Right, Right},         {Qt::Key_Down, Down},         {Qt::Key_Insert, Insert},
    {Qt::Key_Delete, Delete},
};
} // namespace

int KeyCodeOf(const QKeyEvent& event) {
    const int key = event.key();
    for (const KeyPair& pair : kKeyCodes)
        if (pair.qtKey == key)
            return pair.code;
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key; // the same numbers as the classic codes
    // Both numberings run without gaps here: F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return KeyCodes::F1 + (key - Qt::Key_F1);
    return 0;
}

int KeyAsciiOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Backspace:
        return KeyChars::Backspace;
    case Qt::Key_Tab:
        return KeyChars::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyChars::Enter;
    case Qt::Key_Escape:
        return KeyChars::Escape;
    case Qt::Key_Delete:
        return -1; // some platforms give it a character; the classic events never did
    default:
        break;
    }
    const std::string typed = fromQString(event.text());
    // Keys without text, and text that is not exactly one byte after conversion, count as typing
    // nothing.
    if (typed.size() != 1)
        return -1;
    // The cast keeps bytes above 127 positive: 0xFF gives 255 and cannot be mistaken for -1.
    return static_cast<unsigned char>(typed[0]);
}
