// Draws the launcher's panel with three games, one under the mouse and one held down, into
// build/render/playdeck.png (and a 2x enlargement) to be checked by eye.
#include "launcher/Catalogue.h"
#include "launcher/c_PDeck.h"
#include "launcher/f_PDeck.h"
#include "tests/launcher/LauncherFixture.h"

#include <gtest/gtest.h>

TEST(RenderSheet, PanelWithHoveredAndPressedButtons) {
    ScratchLauncherFolder folder;
    // There is no fixture here, so the test fills the global lists itself and clears them at its
    // end.
    CategoryList = {{"Arena Shooters", 1, "Frag, rail, repeat"}, {"Other", 9, "Tools"}};
    GameList = {{"OpenArena", 1, "K", "V", "~3openarena", true},
                {"ioquake3", 1, "K", "V", "~3ioquake3", true},
                {"Xonotic", 1, "K", "V", "~3xonotic", true}};
    auto window = std::make_unique<f_PDeck>();
    auto panel = std::make_unique<c_PDeck>(*window);
    window->resize(512, 240);
    QCoreApplication::processEvents();
    // A move with no mouse button held makes button 2 hover; the press on button 3 is not released
    // yet, so both states are in the picture when the window is grabbed.
    moveMouse(window->pBut(2), {16, 16});
    QTest::mousePress(window->pBut(3), Qt::LeftButton, Qt::NoModifier, {16, 16});
    EXPECT_EQ(panel->GetButton(2)->State(), ButtonState::Hover);
    EXPECT_EQ(panel->GetButton(3)->State(), ButtonState::Pressed);

    const QImage sheet = window->grab().toImage();
    const QString dir = QStringLiteral(SUITE_BUILD_DIR "/render");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(sheet.save(dir + QStringLiteral("/playdeck.png")));
    ASSERT_TRUE(sheet.scaled(sheet.size() * 2).save(dir + QStringLiteral("/playdeck-2x.png")));
    // The point (40, 40) lies outside the 32 pixel button, so letting go there does not count as a
    // click and "Xonotic" is not started.
    QTest::mouseRelease(window->pBut(3), Qt::LeftButton, Qt::NoModifier, {40, 40});
    // The panel must go before the window it was built on.
    panel.reset();
    CategoryList.clear();
    GameList.clear();
}
