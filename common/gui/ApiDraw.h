#pragma once
// The drawing helpers every drawn control uses. One drawing context for the whole
// program: BeginDraw opens it on a surface, the other procedures draw into it, EndDraw
// closes it and leaves the surface as it was. It is not re-entrant.
// Coordinates are pixels, rounded half to even; colours are 0x00BBGGRR.
#include "core/platform/EventWait.h"
#include "gui/platform/DrawSurface.h"

#include <cstdint>
#include <string>

constexpr int RGB(int r, int g, int b) {
    return (r & 255) | ((g & 255) << 8) | ((b & 255) << 16);
}

namespace ApiDraw {

void BeginDraw(DrawSurface* Surface, int PenStyle, int PenColor, int PenWidth, int BrushColor,
               int BkMode);
void EndDraw();
void DrawTextColor(int Color);
void ChangeBkMode(int Mode);
void ChangeBrush(int Color);
void ChangePen(int PenStyle, int PenColor, int PenWidth);
void FillBox(float X1, float Y1, float X2, float Y2);
void Box3D(int LightColor, int DarkColor, int FillColor, float X1, float Y1, float X2, float Y2);
void ShadowText(const std::string& Text, int Color, int ShadowColor, float X, float Y,
                float Offset);
void PrintText(const std::string& Text, float X, float Y);
void MovePen(double X, double Y);
void DrawLineTo(double X, double Y);
void DiagonalGradient(float X1, float Y1, float X2, float Y2, int Color1, int Color2);
void SplitColor(int Color, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);
using ::RunPendingEvents;

} // namespace ApiDraw
