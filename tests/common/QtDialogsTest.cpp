/*
 * Checks that a message box shows its text literally and that, on the offscreen platform, each
 * dialog call returns a preset answer at once.
 */
#include "QtDialogs.h"

#include "Text.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

TEST(QtDialogs, MessageTextStaysPlain) {
    // With Qt's default text format, markup such as this could be taken as rich text and its tags
    // would not be shown.
    const std::string name = "<b>^1Evil</b> & <img src=x>";
    const auto box =
        QtDialogs::buildMessageBox(name, "FragWatch", MsgIcon::Critical, MsgButtons::YesNo);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), toQString(name));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("FragWatch"));
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
}

TEST(QtDialogs, WithoutADisplayNothingWaitsForAnAnswer) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "needs the offscreen platform";
    QtDialogs::chooseForDisplay();
    Dialogs& dialogs = Dialogs::current();
    // nullopt stands for no answer, distinct from both an empty entry and the offered text x.
    EXPECT_EQ(dialogs.InputBox("Name?", "FragWatch", "x"), std::nullopt);
    EXPECT_EQ(dialogs.MessageBox("Connection to server timed out", "Updater", MsgIcon::Critical,
                                 MsgButtons::Ok),
              MsgResult::Ok);
    // With nobody to ask, a yes or no question is answered No.
    EXPECT_EQ(
        dialogs.MessageBox("Search again?", "FragWatch", MsgIcon::Information, MsgButtons::YesNo),
        MsgResult::No);
}
