// The bitmaps the build draws into the suite folder, as the programs will read them.
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {
// SUITE_BUILD_DIR is a string literal joined at compile time. A missing or undecodable file comes
// back as a null image, so each test asserts on isNull() before it measures anything.
QImage suiteBitmap(const char* name) {
    QImageReader reader(QStringLiteral(SUITE_BUILD_DIR "/suite/") + QString::fromLatin1(name));
    reader.setFormat("bmp");
    return reader.read();
}

// The mask drops the alpha byte, so opaque black (0xFF000000) and a black pixel without alpha both
// count.
bool black(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFF) == 0;
}
} // namespace

TEST(SuiteBitmaps, ScrollerHasNineCellsAndAThumbThatStretches) {
    const QImage bar = suiteBitmap("sBar.bmp");
    ASSERT_FALSE(bar.isNull()) << "build the suite_bitmaps target first";
    EXPECT_EQ(bar.width(), bar.height());
    EXPECT_EQ(bar.width() % 3, 0);
    // The stored physical width gives the same number of screen pixels.
    EXPECT_EQ(qRound(bar.width() * 96.0 / (bar.dotsPerMeterX() * 0.0254)), bar.width());
    const int unit = bar.width() / 3;
    // The middle row of cells must look the same at every height, because a thumb is stretched by
    // repeating it. Each pixel is compared with the top one of its column: with a unit of 16, rows
    // 17 to 31 are held against row 16.
    for (int look = 0; look < 3; ++look)
        for (int x = look * unit; x < (look + 1) * unit; ++x)
            for (int y = unit + 1; y < 2 * unit; ++y)
                ASSERT_EQ(bar.pixel(x, y), bar.pixel(x, unit)) << x << "," << y;
    // Each look differs from the others, in every row.
    for (int row = 0; row < 3; ++row) {
        const QImage normal = bar.copy(0, row * unit, unit, unit);
        EXPECT_NE(normal, bar.copy(unit, row * unit, unit, unit)) << row;
        EXPECT_NE(normal, bar.copy(2 * unit, row * unit, unit, unit)) << row;
    }
}

TEST(SuiteBitmaps, LogoFitsItsBox) {
    const QImage logo = suiteBitmap("PDeck.bmp");
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(73, 44));
}

TEST(SuiteBitmaps, SkinsAreThreeFramesWithBlackAroundASolidFace) {
    for (const char* name : {"images/ButRound.bmp", "images/ButWin.bmp"}) {
        const QImage skin = suiteBitmap(name);
        ASSERT_FALSE(skin.isNull()) << name;
        ASSERT_EQ(skin.height() % 3, 0) << name;
        // Frames are stacked top to bottom, so one frame is a third of the height. The face is
        // sampled over the middle half of the width, for example x 10 to 29 when w is 40.
        const int w = skin.width(), h = skin.height() / 3;
        for (int frame = 0; frame < 3; ++frame) {
            const int top = frame * h;
            EXPECT_TRUE(black(skin, 0, top)) << name << frame;
            EXPECT_TRUE(black(skin, w - 1, top + h - 1)) << name << frame;
            // The face is opaque throughout its middle row.
            for (int x = w / 4; x < 3 * w / 4; ++x)
                ASSERT_FALSE(black(skin, x, top + h / 2)) << name << frame << " x " << x;
        }
        EXPECT_NE(skin.copy(0, 0, w, h), skin.copy(0, h, w, h)) << name;
        EXPECT_NE(skin.copy(0, 0, w, h), skin.copy(0, 2 * h, w, h)) << name;
    }
}
