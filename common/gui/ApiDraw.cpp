/*
 * Draws for the controls through one shared context that holds the surface and the pen and brush
 * it had before. BeginDraw fills the context, each drawing call finds the surface there and does
 * nothing when it is null, and EndDraw puts the old settings back. The composite shapes are built
 * from the smaller calls, so the pen, brush or text settings they change stay in force afterwards.
 */
#include "gui/ApiDraw.h"

#include <algorithm>
#include <cmath>

namespace ApiDraw {
namespace {
struct Context {
    DrawSurface* surface = nullptr;
    int savedState = 0;
    DrawPen currentPen;
    int currentBrush = 0;
    DrawPen priorPen;
    int priorBrush = 0;
};

Context context;

// Outside BeginDraw and EndDraw there is no surface and nothing is drawn.
DrawSurface* surface() {
    return context.surface;
}

// Running float sums can stray past 0 or 255, and the mask in RGB would wrap them, turning 256
// into 0.
int channel(float value) {
    return std::clamp(static_cast<int>(std::nearbyint(value)), 0, 255);
}
} // namespace

void BeginDraw(DrawSurface* Surface, int PenStyle, int PenColor, int PenWidth, int BrushColor,
               int BkMode) {
    context = Context{};
    if (!Surface)
        return;
    context.surface = Surface;
    // Saved before the first change, so that EndDraw also brings back the background mode, text
    // colour and pen position.
    context.savedState = Surface->SaveState();
    Surface->SetBkMode(BkMode);
    context.priorPen = Surface->Pen();
    context.currentPen = DrawPen{PenStyle, PenColor, PenWidth};
    Surface->SetPen(context.currentPen);
    context.priorBrush = Surface->BrushColor();
    context.currentBrush = BrushColor;
    Surface->SetBrushColor(BrushColor);
}

void EndDraw() {
    DrawSurface* s = surface();
    if (!s)
        return;
    s->SetPen(context.priorPen);
    s->SetBrushColor(context.priorBrush);
    s->RestoreState(context.savedState);
    context = Context{};
}

void DrawTextColor(int Color) {
    if (DrawSurface* s = surface())
        s->SetTextColor(Color);
}

void ChangeBkMode(int Mode) {
    if (DrawSurface* s = surface())
        s->SetBkMode(Mode);
}

void ChangeBrush(int Color) {
    if (DrawSurface* s = surface()) {
        context.currentBrush = Color;
        s->SetBrushColor(Color);
    }
}

void ChangePen(int PenStyle, int PenColor, int PenWidth) {
    if (DrawSurface* s = surface()) {
        context.currentPen = DrawPen{PenStyle, PenColor, PenWidth};
        s->SetPen(context.currentPen);
    }
}

void FillBox(float X1, float Y1, float X2, float Y2) {
    if (DrawSurface* s = surface())
        s->FillRect(RoundCoord(X1), RoundCoord(Y1), RoundCoord(X2), RoundCoord(Y2));
}

// The fill stops one pixel short of X2 and Y2 while the outline runs along them: corners 0,0 and
// 10,10 fill pixels 0 to 9 and put the right and bottom edges at 10.
void Box3D(int LightColor, int DarkColor, int FillColor, float X1, float Y1, float X2, float Y2) {
    ChangeBrush(FillColor);
    FillBox(X1, Y1, X2, Y2);
    ChangePen(PenStyle::Solid, LightColor, 1);
    MovePen(X2, Y1);
    DrawLineTo(X1, Y1);
    DrawLineTo(X1, Y2);
    ChangePen(PenStyle::Solid, DarkColor, 1);
    DrawLineTo(X2, Y2);
    DrawLineTo(X2, Y1);
}

// The shadow is drawn first so that the text covers it; an opaque background would paint over the
// shadow.
void ShadowText(const std::string& Text, int Color, int ShadowColor, float X, float Y,
                float Offset) {
    ChangeBkMode(BkMode::Transparent);
    DrawTextColor(ShadowColor);
    PrintText(Text, X + Offset, Y + Offset);
    DrawTextColor(Color);
    PrintText(Text, X, Y);
}

void PrintText(const std::string& Text, float X, float Y) {
    if (DrawSurface* s = surface())
        s->TextOut(RoundCoord(X), RoundCoord(Y), Text);
}

void MovePen(double X, double Y) {
    if (DrawSurface* s = surface())
        s->MoveTo(RoundCoord(X), RoundCoord(Y));
}

void DrawLineTo(double X, double Y) {
    if (DrawSurface* s = surface())
        s->LineTo(RoundCoord(X), RoundCoord(Y));
}

// Sweeps antidiagonal lines: their start goes down the left edge and then along the bottom, their
// end along the top and then down the right edge. The colour changes by an equal share per line:
// red 0 to 240 over 6 steps adds 40 each time, so the last line has 200.
void DiagonalGradient(float X1, float Y1, float X2, float Y2, int Color1, int Color2) {
    // A line leaves out its end point, so the ends run one row higher for row Y1 to be painted.
    float y1 = Y1 - 1;
    float x1 = X1;
    const float steps = std::fabs(x1 - X2) + std::fabs(y1 - Y2);
    if (!surface() || !std::isfinite(steps))
        return;
    std::uint8_t r1, g1, b1, r2, g2, b2;
    SplitColor(Color1, r1, g1, b1);
    SplitColor(Color2, r2, g2, b2);
    // steps is zero only when y1 equals Y2; the loop then does not run and these quotients go
    // unused.
    const float dr = (float(r2) - float(r1)) / steps;
    const float dg = (float(g2) - float(g1)) / steps;
    const float db = (float(b2) - float(b1)) / steps;
    float r = r1, g = g1, b = b1;
    float sx = std::nearbyint(x1);
    float sy = std::nearbyint(y1);
    // One line per step; the bound only matters where the float steps stop growing.
    for (double left = std::ceil(double(steps)) + 2; y1 < Y2 && left > 0; --left) {
        ChangePen(PenStyle::Solid, RGB(channel(r), channel(g), channel(b)), 1);
        r += dr;
        g += dg;
        b += db;
        MovePen(sx, sy);
        DrawLineTo(x1, y1);
        if (x1 < X2)
            x1 = x1 + 1;
        else
            y1 = y1 + 1;
        const float before = sx + sy;
        if (sy < Y2)
            sy = sy + 1;
        else
            sx = sx + 1;
        // Every later line lies on a later antidiagonal: once past the surface, or
        // where the start point no longer moves, none of them can show.
        const float reach = float(surface()->Width() + surface()->Height());
        if (sx + sy > reach || sx + sy == before)
            break;
    }
}

void SplitColor(int Color, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
    R = static_cast<std::uint8_t>(Color & 255);
    G = static_cast<std::uint8_t>((Color >> 8) & 255);
    B = static_cast<std::uint8_t>((Color >> 16) & 255);
}

} // namespace ApiDraw
