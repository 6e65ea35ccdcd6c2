#pragma once
// What the list tests and the render sheet share: the generated scroller picture and a
// cell printer that does what the browser's handlers do.
#include "browser/controls/c_PicList.h"
#include "core/platform/DosPath.h"
#include "gui/ApiDraw.h"
#include "gui/platform/PictureBox.h"

#include <string>

// The scroller picture of the suite folder, as a DOS path.
inline std::string scrollerBitmapFile() {
    return DosPath(QStringLiteral(SUITE_BUILD_DIR "/suite/sBar.bmp"));
}

// Shortens the text by its last character while it is wider than the cell, then prints it.
inline void printCell(const std::string& TXT, PictureBox* PicBox, float MaxWidth, float X1,
                      float Y1) {
    std::string text = TXT;
    while (!text.empty() && PicBox->TextWidth(text) > MaxWidth)
        text.pop_back();
    ApiDraw::PrintText(text, X1, Y1);
}
