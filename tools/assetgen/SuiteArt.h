#pragma once
// The suite's own bitmaps, drawn from code so that every build makes the same art.
#include <QImage>

namespace SuiteArt {

// The list's scroller: 3 x 3 cells of Unit pixels. Rows: up arrow, thumb, down arrow;
// columns: normal, mouse over it, held down. The thumb cell is stretched to any height,
// so it does not change along y.
constexpr int ScrollerUnit = 16;
QImage Scroller();

// The launcher logo shown in the browser's window, 73 x 44.
QImage Logo();

// Launcher button skins: three frames stacked (normal, hover, pressed); pure black is
// transparent and no visible pixel is pure black.
constexpr int RoundFrame = 32;
QImage RoundButton();
constexpr int TitleWidth = 240;
constexpr int TitleHeight = 36;
QImage TitleButton();

// Writes all four under a folder; false when one cannot be written.
bool WriteAll(const QString& folder);

} // namespace SuiteArt
