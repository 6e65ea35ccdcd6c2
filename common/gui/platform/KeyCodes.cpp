/*
 * Turns Qt key events into the classic numbers. KeyCodeOf goes by the key itself, first through a
 * table and then by ranges, while KeyAsciiOf fixes a few control keys and otherwise takes the text
 * the event carries.
 */
#include "KeyCodes.h"

#include "Text.h"

#include <QKeyEvent>

namespace {
struct KeyPair {
    int qtKey;
    int code;
};

constexpr KeyPair kKeyCodes[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},  {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},     {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},     {Qt::Key_Up, 38},       {Qt::Key_Right, 39},   {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},
};
} // namespace

int KeyCodeOf(const QKeyEvent& event) {
    const int key = event.key();
    for (const KeyPair& pair : kKeyCodes)
        if (pair.qtKey == key)
            return pair.code;
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key; // the same numbers as the classic codes
    // F1 gives 112 and F12 gives 123; higher function keys fall through to 0.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    return 0;
}

int KeyAsciiOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Delete:
        return -1; // some platforms give it a character; the classic events never did
    default:
        break;
    }
    const std::string typed = fromQString(event.text());
    // Empty text and text of several bytes both count as no character. The cast below keeps bytes
    // from 128 up positive, so none can look like -1.
    if (typed.size() != 1)
        return -1;
    return static_cast<unsigned char>(typed[0]);
}
