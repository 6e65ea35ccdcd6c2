/*
 * Draws on small surfaces in memory and checks the result pixel by pixel, so the tests fix the
 * exact edges, rounding and end points of each drawing call. BeginDraw directs the calls that
 * follow at one surface and sets its pen, brush and background mode; EndDraw puts the surface's
 * former state back. Between the two, calls share the pen and its position, so their order
 * matters. Most checks collect the changed pixels as a set and compare it with an expected one,
 * which also catches pixels drawn outside the shape.
 */
#include "gui/ApiDraw.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace ApiDraw;

namespace {
constexpr int kBack = RGB(1, 2, 3);
constexpr int kInk = RGB(200, 10, 10);

// The pixels of a surface that differ from its background.
std::set<std::pair<int, int>> drawn(const DrawSurface& s) {
    // A pixel painted in kBack itself doesn't count as drawn, so shapes have to use other colours
    // to be seen here.
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.Pixel(x, y) != kBack)
                out.insert({x, y});
    return out;
}

// The right and bottom limits are left out: box(2, 4, 6, 6) is columns 2 to 5 in rows 4 and 5,
// eight pixels.
std::set<std::pair<int, int>> box(int x1, int y1, int x2, int y2) {
    std::set<std::pair<int, int>> out;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            out.insert({x, y});
    return out;
}

class ApiDrawTest : public ::testing::Test {
protected:
    DrawSurface s{20, 12, kBack};
    // Pen and brush get the same ink, so a set of drawn pixels shows where something was drawn but
    // not which of the two did it.
    void begin(int penWidth = 1) {
        BeginDraw(&s, PenStyle::Solid, kInk, penWidth, kInk, BkMode::Opaque);
    }
};
} // namespace

TEST_F(ApiDrawTest, FillLeavesRightAndBottomEdgeAndRoundsHalfToEven) {
    begin();
    // Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4, and 6.5 and 5.5 both become
    // 6. Rounding halves up would give 3 and 7 for the columns.
    FillBox(2.5f, 3.5f, 6.5f, 5.5f); // 2, 4, 6, 6
    EndDraw();
    EXPECT_EQ(drawn(s), box(2, 4, 6, 6));

    DrawSurface empty(8, 8, kBack);
    BeginDraw(&empty, PenStyle::Solid, kInk, 1, kInk, BkMode::Opaque);
    FillBox(3, 3, 3, 6);
    FillBox(5, 5, 2, 2); // reversed corners fill nothing
    EndDraw();
    EXPECT_TRUE(drawn(empty).empty());
}

TEST_F(ApiDrawTest, ThinLineLeavesOutItsEndPointAndLeavesThePenThere) {
    begin();
    // Each line starts where the last one ended and draws that point itself, so the corners (5, 1)
    // and (5, 4) are covered although the line before left them out. Only (2, 7), the end of the
    // run, stays empty.
    MovePen(1, 1);
    DrawLineTo(5, 1);
    DrawLineTo(5, 4);
    DrawLineTo(2, 7); // 45 degrees down-left
    MovePen(9, 9);
    DrawLineTo(9, 9); // a single point draws nothing
    EndDraw();
    EXPECT_EQ(drawn(s),
              (std::set<std::pair<int, int>>{
                  {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {4, 5}, {3, 6}}));
}

TEST_F(ApiDrawTest, WidePenCoversItsWidthWithRoundEnds) {
    // An even width can't be centred on a pixel: around x = 10 it takes two columns to the left
    // and one to the right, 8 to 11. The caps add up to two rows beyond the ends, so row 1 is
    // reached and row 11 is not.
    begin(4);
    MovePen(10, 3);
    DrawLineTo(10, 8);
    EndDraw();
    const auto pixels = drawn(s);
    // Four columns across (8 to 11), the whole run plus rounded caps, end point included.
    for (int y = 3; y <= 8; ++y)
        for (int x = 8; x <= 11; ++x)
            EXPECT_TRUE(pixels.count({x, y})) << x << "," << y;
    EXPECT_FALSE(pixels.count({7, 5}));
    EXPECT_FALSE(pixels.count({12, 5}));
    EXPECT_TRUE(pixels.count({9, 1}));  // cap
    EXPECT_FALSE(pixels.count({8, 1})); // rounded corner
    EXPECT_FALSE(pixels.count({9, 11}));
}

TEST_F(ApiDrawTest, OddWidePenCentresOnItsPixels) {
    // Width 3 takes one pixel on either side, rows 4 to 6 around y = 5, and the cap reaches one
    // column past the start, to x = 3.
    begin(3);
    MovePen(4, 5);
    DrawLineTo(14, 5);
    EndDraw();
    const auto pixels = drawn(s);
    for (int x = 4; x <= 14; ++x)
        for (int y = 4; y <= 6; ++y)
            EXPECT_TRUE(pixels.count({x, y})) << x << "," << y;
    EXPECT_FALSE(pixels.count({8, 3}));
    EXPECT_FALSE(pixels.count({8, 7}));
    EXPECT_TRUE(pixels.count({3, 5})); // round end
    EXPECT_FALSE(pixels.count({2, 5}));
}

TEST_F(ApiDrawTest, DottedPenLeavesGapsOrFillsThemWithTheBackground) {
    s.SetBackColor(RGB(0, 90, 0));
    BeginDraw(&s, PenStyle::Dot, kInk, 1, kInk, BkMode::Transparent);
    MovePen(0, 1);
    DrawLineTo(12, 1);
    ChangeBkMode(BkMode::Opaque);
    MovePen(0, 3);
    DrawLineTo(12, 3);
    EndDraw();
    for (int x = 0; x < 12; ++x) {
        // Dots and gaps are three pixels each: 0 to 2 ink, 3 to 5 gap, 6 to 8 ink, 9 to 11 gap.
        // Row 1 keeps the surface in its gaps; row 3, drawn after the change to Opaque, has them
        // filled with the back colour.
        const bool ink = (x / 3) % 2 == 0;
        EXPECT_EQ(s.Pixel(x, 1), ink ? kInk : kBack) << x;
        EXPECT_EQ(s.Pixel(x, 3), ink ? kInk : RGB(0, 90, 0)) << x;
    }
    EXPECT_EQ(s.Pixel(12, 3), kBack);
}

TEST_F(ApiDrawTest, Box3DDrawsLightTopLeftAndDarkBottomRight) {
    // Three different colours, so that each checked pixel tells which part of the box drew it. The
    // edges meet at the corners, and the checks there fix which one wins.
    const int light = RGB(0, 200, 0), dark = RGB(0, 0, 200), fill = RGB(90, 90, 90);
    begin();
    Box3D(light, dark, fill, 2, 2, 8, 6);
    EndDraw();
    EXPECT_EQ(s.Pixel(2, 2), light); // top-left corner: the top edge leaves it to the left
    EXPECT_EQ(s.Pixel(8, 2), light); // the top edge starts at X2
    EXPECT_EQ(s.Pixel(2, 5), light); // left edge down to Y2 - 1
    EXPECT_EQ(s.Pixel(2, 6), dark);  // bottom edge from X1
    EXPECT_EQ(s.Pixel(7, 6), dark);
    EXPECT_EQ(s.Pixel(8, 6), dark); // right edge upwards from Y2
    EXPECT_EQ(s.Pixel(8, 3), dark);
    EXPECT_EQ(s.Pixel(5, 4), fill);
    EXPECT_EQ(s.Pixel(9, 4), kBack);
    EXPECT_EQ(s.Pixel(5, 7), kBack);
}

TEST_F(ApiDrawTest, Box3DWithEqualSidesFillsNothing) {
    const int light = RGB(0, 200, 0), dark = RGB(0, 0, 200), fill = RGB(90, 90, 90);
    begin();
    // With both sides on column 4 the dark right edge covers the light left one. It runs upwards
    // from row 7 and leaves out its end point, so (4, 2) alone stays light.
    Box3D(light, dark, fill, 4, 2, 4, 7);
    EndDraw();
    EXPECT_EQ(drawn(s), box(4, 2, 5, 8));
    EXPECT_EQ(s.Pixel(4, 2), light);
    for (int y = 3; y <= 7; ++y)
        EXPECT_EQ(s.Pixel(4, y), dark) << y;
}

TEST_F(ApiDrawTest, DiagonalGradientSweepsFromTopLeftInOneLinePerStep) {
    // The channels differ by 150, 30 and 255, all multiples of 15, so a step adds exactly 10, 2
    // and 17 and no rounding blurs the comparison.
    const int c1 = RGB(0, 0, 0), c2 = RGB(150, 30, 255);
    begin();
    DiagonalGradient(1, 1, 11, 5, c1, c2);
    EndDraw();
    // Rows Y1 to Y2, columns X1 to X2 - 1: every pixel drawn once, nothing outside.
    EXPECT_EQ(drawn(s), box(1, 1, 11, 6));
    // Every antidiagonal carries one colour: step k is the line x + y = 1 + k.
    auto colourOf = [&](int k) {
        auto ch = [&](int a, int b) {
            return int(std::nearbyint(float(a) + float(k) * ((float(b) - float(a)) / 15.0f)));
        };
        return RGB(ch(0, 150), ch(0, 30), ch(0, 255));
    };
    // The first pixel, (1, 1), is already step 1 and gets RGB(10, 2, 17), so neither c1 nor c2
    // itself appears.
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 10; ++x)
            EXPECT_EQ(s.Pixel(x, y), colourOf(x + y - 1)) << x << "," << y;
    // The last step, from (10, 5) to (11, 4), is 14/15 of the way.
    EXPECT_EQ(s.Pixel(10, 5), RGB(140, 28, 238));
    // The pen stays the last colour until EndDraw.
}

TEST_F(ApiDrawTest, DiagonalGradientOfNoHeightDrawsNothing) {
    begin();
    // Row Y2 is drawn too, so no height means Y2 = Y1 - 1; equal values would still give one row.
    DiagonalGradient(2, 6, 9, 5, kInk, kInk);
    DiagonalGradient(2, 6, 2, 5, kInk, kInk); // no steps at all
    EndDraw();
    EXPECT_TRUE(drawn(s).empty());
}

TEST_F(ApiDrawTest, EndDrawRestoresTheSurfaceState) {
    // Pen, brush, text colour and position get values that no later call uses, so a value left
    // over from the drawing would show.
    s.SetTextColor(RGB(9, 9, 9));
    s.SetBkMode(BkMode::Opaque);
    s.SetPen({PenStyle::Dot, RGB(7, 7, 7), 1});
    s.SetBrushColor(RGB(5, 5, 5));
    s.MoveTo(3, 4);
    BeginDraw(&s, PenStyle::Solid, kInk, 3, kInk, BkMode::Transparent);
    EXPECT_EQ(s.BkMode(), BkMode::Transparent);
    EXPECT_EQ(s.Pen().Width, 3);
    // Changes made during the drawing have to be undone as well, not just what BeginDraw set.
    DrawTextColor(RGB(1, 1, 1));
    ChangeBkMode(BkMode::Opaque);
    ChangeBrush(RGB(2, 2, 2));
    ChangePen(PenStyle::Solid, RGB(3, 3, 3), 2);
    MovePen(10, 10);
    EndDraw();
    EXPECT_EQ(s.TextColor(), RGB(9, 9, 9));
    EXPECT_EQ(s.BkMode(), BkMode::Opaque);
    EXPECT_EQ(s.Pen().Style, PenStyle::Dot);
    EXPECT_EQ(s.Pen().Color, RGB(7, 7, 7));
    EXPECT_EQ(s.BrushColor(), RGB(5, 5, 5));
    EXPECT_EQ(s.PenPos(), QPoint(3, 4));
    // Outside a BeginDraw/EndDraw pair nothing draws.
    FillBox(0, 0, 20, 12);
    PrintText("x", 0, 0);
    EXPECT_TRUE(drawn(s).empty());
}

TEST_F(ApiDrawTest, TextIsTransparentOrFillsItsCell) {
    // Text needs more room than the fixture's surface has. The back colour differs from kBack, so
    // a filled text cell can be told from untouched surface.
    DrawSurface t(120, 40, kBack);
    t.SetBackColor(RGB(40, 40, 40));
    t.SetFont(MakeFont("Arial", 14, true));
    BeginDraw(&t, PenStyle::Solid, kInk, 1, kInk, BkMode::Opaque);
    DrawTextColor(RGB(255, 255, 255));
    PrintText("Wg", 2, 2);
    const int cellW = int(t.TextWidth("Wg")), cellH = int(t.TextHeight("Wg"));
    EXPECT_EQ(t.Pixel(2, 2), RGB(40, 40, 40));
    EXPECT_EQ(t.Pixel(2, 2 + cellH - 1), RGB(40, 40, 40));
    EXPECT_EQ(t.Pixel(2 + cellW, 2), kBack);
    EXPECT_EQ(t.Pixel(1, 2), kBack);
    ChangeBkMode(BkMode::Transparent);
    PrintText("Wg", 60, 2);
    EndDraw();
    int lit = 0, cell = 0;
    for (int y = 2; y < 2 + cellH; ++y)
        for (int x = 60; x < 60 + cellW; ++x) {
            // Only pure white counts, since smoothed glyph edges are blends. The bound below is
            // low because the glyphs depend on the fonts installed.
            lit += t.Pixel(x, y) == RGB(255, 255, 255);
            cell += t.Pixel(x, y) == RGB(40, 40, 40);
        }
    EXPECT_GT(lit, 5);
    EXPECT_EQ(cell, 0);
}

TEST_F(ApiDrawTest, FarAwayCoordinatesCostNothingAndDrawOnlyWhatFits) {
    begin();
    MovePen(-1e9, 5);
    DrawLineTo(1e9, 5);
    ChangePen(PenStyle::Solid, kInk, 3);
    // 1e12 doesn't fit a 32-bit int, and C++ leaves such a conversion undefined, so the line has
    // to be cut to a sane range before it becomes pixels.
    MovePen(3, -1e12);
    DrawLineTo(3, 1e12);
    // One step per column would mean 300 million lines here, and about two billion in the next
    // call; only those that cross the surface are worth drawing.
    DiagonalGradient(0, 0, 3e8f, 0, kInk, kInk);
    DiagonalGradient(-1e9f, -1e9f, 1e7f, 1e7f, kInk, kInk);
    EndDraw();
    EXPECT_EQ(s.Pixel(0, 5), kInk);
    EXPECT_EQ(s.Pixel(19, 5), kInk);
    EXPECT_EQ(s.Pixel(3, 11), kInk);
}
