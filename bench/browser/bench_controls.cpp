// Cost of drawing the drawn controls at the sizes of the main window.
#include "browser/controls/c_PicButton.h"
#include "browser/controls/c_PicLabel.h"
#include "gui/ApiDraw.h"
#include "gui/platform/PictureBox.h"

#include <benchmark/benchmark.h>

namespace {
// The box is declared before the label that is given its address, so it is destroyed after it.
// Size, font and caption are set once, outside the loop, which leaves DrawLabel as the one thing
// timed.
void RaisedLabel655x30(benchmark::State& state) {
    PictureBox box;
    box.Move(0, 0, 655, 30);
    box.SetFont("Arial", 12, true);
    c_PicLabel label;
    label.Create(&box, "Welcome to FragWatch", 0, true, true);
    for (auto _ : state)
        label.DrawLabel(0);
}
BENCHMARK(RaisedLabel655x30)->Unit(benchmark::kMicrosecond);

// Every pass makes the same SetColors call with the same arguments on a button created once.
void Button117x28(benchmark::State& state) {
    PictureBox box;
    box.Move(0, 0, 117, 28);
    box.SetFont("Arial", 10, true);
    c_PicButton button;
    button.Create(&box, "Refresh");
    for (auto _ : state)
        button.SetColors(1, true);
}
BENCHMARK(Button117x28)->Unit(benchmark::kMicrosecond);

// The parts: the gradient of the label alone and one shadowed caption.
void Gradient655x30(benchmark::State& state) {
    DrawSurface surface(655, 30, 0);
    for (auto _ : state) {
        // Only BeginDraw is told the surface; the drawing call after it relies on that, so each
        // pass needs its own BeginDraw and EndDraw pair, and the cost of both is part of the
        // figure.
        ApiDraw::BeginDraw(&surface, PenStyle::Solid, 0, 1, 0, BkMode::Opaque);
        ApiDraw::DiagonalGradient(1, 1, 654, 28, RGB(0, 0, 255), RGB(0, 0, 0));
        ApiDraw::EndDraw();
    }
}
BENCHMARK(Gradient655x30)->Unit(benchmark::kMicrosecond);

void ShadowCaption(benchmark::State& state) {
    DrawSurface surface(655, 30, 0);
    // The font is made before the loop and so is not timed. It and the caption match those of
    // RaisedLabel655x30, so the two figures can be set side by side.
    surface.SetFont(MakeFont("Arial", 12, true));
    for (auto _ : state) {
        ApiDraw::BeginDraw(&surface, PenStyle::Solid, 0, 1, 0, BkMode::Opaque);
        ApiDraw::ShadowText("Welcome to FragWatch", RGB(255, 255, 255), RGB(0, 0, 60), 250, 5, 2);
        ApiDraw::EndDraw();
    }
}
BENCHMARK(ShadowCaption)->Unit(benchmark::kMicrosecond);
} // namespace
