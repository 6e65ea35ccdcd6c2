#include "browser/controls/c_PicLabel.h"
#include "gui/ApiDraw.h"
#include "gui/platform/PictureBox.h"

#include <gtest/gtest.h>

namespace {
constexpr int kBoxBack = RGB(10, 200, 10);
constexpr int kBack = RGB(0, 0, 160);
constexpr int kLight = RGB(0, 0, 255);
constexpr int kDark = RGB(0, 0, 0);

struct LabelBox : ::testing::Test {
    PictureBox box;
    c_PicLabel label;
    void SetUp() override {
        box.SetBackColor(kBoxBack);
        box.Move(0, 0, 120, 30);
        box.SetFont("Arial", 10, false);
    }
    const DrawSurface& s() { return *box.hDC(); }
    // Columns of the pixels that the white caption lights (the back colours have no red).
    std::pair<int, int> captionColumns() {
        int left = s().Width(), right = -1;
        for (int y = 0; y < s().Height(); ++y)
            for (int x = 0; x < s().Width(); ++x)
                if ((s().Pixel(x, y) & 255) > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }
};
} // namespace

TEST_F(LabelBox, RaisedLabelKeepsItsDarkEdgesJustOutsideTheBox) {
    label.Create(&box, "", 0, false, false);
    const int W = 120, H = 30;
    EXPECT_EQ(s().Pixel(0, 0), kLight);
    EXPECT_EQ(s().Pixel(0, H - 1), kLight); // left edge reaches the bottom
    EXPECT_EQ(s().Pixel(W - 1, 0), kLight); // top edge reaches the right
    // No dark edge inside: the last column and row keep the back colour.
    for (int y = 1; y < H; ++y)
        EXPECT_EQ(s().Pixel(W - 1, y), kBack) << y;
    for (int x = 1; x < W; ++x)
        EXPECT_EQ(s().Pixel(x, H - 1), kBack) << x;
    // The gradient runs from the light colour at the top-left towards the dark one.
    EXPECT_GT((s().Pixel(1, 1) >> 16) & 255, 250);
    EXPECT_LT((s().Pixel(W - 2, H - 2) >> 16) & 255, 20);
}

TEST_F(LabelBox, FlatLabelShowsItsBottomEdge) {
    label.Create(&box, "", 1, false, false);
    const int W = 120, H = 30;
    for (int x = 0; x < W; ++x)
        EXPECT_EQ(s().Pixel(x, H - 1), kDark) << x;
    EXPECT_EQ(s().Pixel(0, H - 2), kLight);
    EXPECT_EQ(s().Pixel(W - 1, 0), kLight);
    EXPECT_EQ(s().Pixel(W - 1, H - 2), kBack);
    EXPECT_EQ(s().Pixel(W / 2, H / 2), kBack);
}

TEST_F(LabelBox, OtherStylesDrawNothing) {
    label.Create(&box, "Hello", 2, true, true);
    for (int x = 0; x < 120; x += 7)
        EXPECT_EQ(s().Pixel(x, 15), kBoxBack);
    EXPECT_EQ(label.Style(), 2);
}

TEST_F(LabelBox, CaptionIsPlacedAtTheCornerOrCentred) {
    label.Create(&box, "Welcome", 1, false, false);
    const auto [left, right] = captionColumns();
    ASSERT_GE(right, left);
    EXPECT_LE(left, 3);
    EXPECT_EQ(label.CaptionWidth(), box.TextWidth("Welcome"));
    EXPECT_EQ(label.CaptionHeight(), box.TextHeight("Welcome"));

    label.CenterHorizontally(true); // takes effect at the next drawing
    EXPECT_EQ(captionColumns().first, left);
    label.Caption("Welcome");
    const auto [cl, cr] = captionColumns();
    EXPECT_NEAR((cl + cr) / 2.0, 60, 2);
}

TEST_F(LabelBox, ResizeDrawsAgainWithTheSizeMeasuredBefore) {
    label.Create(&box, "Status", 0, true, true);
    const float measured = label.CaptionWidth();
    box.SetFont("Arial", 20, true);
    box.Move(0, 0, 200, 40);
    EXPECT_EQ(label.CaptionWidth(), measured);
    EXPECT_EQ(s().Pixel(199, 20), kBack); // the grown area is the label's, not the box's
    EXPECT_EQ(s().Pixel(0, 39), kLight);
}
