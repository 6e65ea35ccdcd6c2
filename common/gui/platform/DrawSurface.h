#pragma once
// A pixel image with a drawing state, the way a device context works: a current pen,
// brush, text colour, background mode and pen position that can be saved and restored.
// Colours are 0x00BBGGRR. Fills leave out their right and bottom edge and a thin line
// leaves out its end point, so shapes meet without overlapping.
#include <QFont>
#include <QImage>

#include <string>
#include <vector>

namespace PenStyle {
constexpr int Solid = 0;
constexpr int Dot = 2;
constexpr int Null = 5;
} // namespace PenStyle

namespace BkMode {
constexpr int Transparent = 1;
constexpr int Opaque = 2;
} // namespace BkMode

struct DrawPen {
    int Style = PenStyle::Solid;
    int Color = 0;
    int Width = 1;
};

class DrawSurface {
public:
    DrawSurface(int width = 0, int height = 0, int backColor = 0xFFFFFF);

    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // Keeps the pixels that still fit; the new area takes the background colour.
    void Resize(int width, int height);

    // The background colour: what Clear paints and what an opaque text cell or the
    // gaps of a dotted line are filled with.
    int BackColor() const { return backColor_; }
    void SetBackColor(int color) { backColor_ = color; }
    void Clear();

    // The font lives with the surface's owner, not in the saved state.
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font) { font_ = font; }
    // Size of a text in pixels in the current font; lines end in CR LF or LF.
    float TextWidth(const std::string& text) const;
    float TextHeight(const std::string& text) const;
    // The length of the longest start of text no wider than maxWidth.
    size_t FittingLength(const std::string& text, float maxWidth) const;

    DrawPen Pen() const { return state_.pen; }
    void SetPen(const DrawPen& pen) { state_.pen = pen; }
    int BrushColor() const { return state_.brushColor; }
    void SetBrushColor(int color) { state_.brushColor = color; }
    int TextColor() const { return state_.textColor; }
    void SetTextColor(int color) { state_.textColor = color; }
    int BkMode() const { return state_.bkMode; }
    void SetBkMode(int mode) { state_.bkMode = mode; }
    QPoint PenPos() const { return {state_.penX, state_.penY}; }

    // Saves the drawing state; the token (1, 2, ...) restores it and drops every
    // state saved after it. An unknown token changes nothing.
    int SaveState();
    void RestoreState(int token);

    // Fills x1 <= x < x2, y1 <= y < y2 with the brush; an empty rectangle fills nothing.
    void FillRect(int x1, int y1, int x2, int y2);
    void FillRect(int x1, int y1, int x2, int y2, int color);
    void MoveTo(int x, int y);
    // Draws with the pen from the pen position to (x, y) and moves the pen there.
    // A 1-pixel pen leaves out the end point; a wider pen draws the whole stroke
    // with round ends.
    void LineTo(int x, int y);
    // Text with its cell's top-left corner at (x, y), in the text colour; opaque
    // background mode fills the cell with the background colour first.
    void TextOut(int x, int y, const std::string& text);

    // The pixel's colour, -1 outside the image.
    int Pixel(int x, int y) const;
    void SetPixel(int x, int y, int color);

    static QRgb ToRgb(int color);
    static int FromRgb(QRgb rgb);

private:
    struct State {
        DrawPen pen;
        int brushColor = 0xFFFFFF;
        int textColor = 0;
        int bkMode = BkMode::Opaque;
        int penX = 0;
        int penY = 0;
    };

    void ThinLine(int x0, int y0, int x1, int y1);
    void WideLine(int x0, int y0, int x1, int y1);

    QImage image_;
    int backColor_;
    QFont font_;
    State state_;
    std::vector<State> saved_;
};

// A whole pixel for a drawing coordinate: halves go to the even neighbour, and values
// far off any surface are held at a bound so that the integer arithmetic stays safe.
int RoundCoord(double value);

// A font by name, size in points (96 pixels to the inch, as the screen the programs
// were laid out on) and weight.
QFont MakeFont(const std::string& name, float points, bool bold);
