/*
 * Builds the updater window, checks its title, font and label texts before it is shown, then sets
 * both labels through SetLabels().
 */
#include "updater/fUpdate.h"

#include <QLabel>

#include <gtest/gtest.h>

TEST(fUpdate, StartsCheckingAndShowsTwoLabels) {
    fUpdate window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Updater"));
    EXPECT_EQ(window.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(window.font().pointSize(), 12);
    EXPECT_EQ(window.Label1->text(), QStringLiteral("Checking for updates."));
    EXPECT_TRUE(window.Label2->text().isEmpty());
    EXPECT_LT(window.Label1->geometry().bottom(), window.Label2->geometry().top());

    window.show();
    // The single byte e9 must come out as U+00E9, so SetLabels() cannot read its text as UTF-8.
    window.SetLabels("Downloading:Caf\xe9 list", "5 Downloaded out of 9");
    EXPECT_EQ(window.Label1->text(), QStringLiteral("Downloading:Caf\u00e9 list"));
    EXPECT_EQ(window.Label2->text(), QStringLiteral("5 Downloaded out of 9"));
}
