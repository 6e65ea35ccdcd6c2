/*
 * Checks the message and input boxes without showing them: the build functions return a finished
 * box whose properties are compared. Text from outside, such as a server's name, must not be
 * rendered as markup. The last test goes through the current Dialogs object instead, which
 * chooseForDisplay must have set first.
 */
#include "gui/platform/QtDialogs.h"

#include "core/platform/Text.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

TEST(QtDialogs, MessageTextStaysPlain) {
    // Holds tags and an ampersand, which Qt would take for rich text if left to detect the format
    // itself.
    const std::string name = "<b>^1Evil</b> & <img src=x>";
    const auto box =
        QtDialogs::buildMessageBox(name, "FragWatch", MsgIcon::Critical, MsgButtons::YesNo);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), toQString(name));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("FragWatch"));
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
}

// A password box hides what is typed; its prompt, which may carry a server's name, is plain.
TEST(QtDialogs, InputBoxesShowPlainPromptsAndHidePasswords) {
    const std::string name = "Password for <b>Evil</b>:";
    for (const bool hidden : {false, true}) {
        const auto box = QtDialogs::buildInputBox(name, "FragWatch", "x", hidden);
        EXPECT_EQ(box->labelText(), toQString(name));
        EXPECT_EQ(box->textEchoMode(), hidden ? QLineEdit::Password : QLineEdit::Normal);
        // The input dialog makes its own label, so the format can be checked only on its child
        // widgets; the assertion keeps the loop from passing on an empty list.
        const QList<QLabel*> labels = box->findChildren<QLabel*>();
        ASSERT_FALSE(labels.isEmpty());
        for (const QLabel* label : labels)
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->textValue(), QStringLiteral("x"));
    }
}

TEST(QtDialogs, WithoutADisplayNothingWaitsForAnAnswer) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "needs the offscreen platform";
    QtDialogs::chooseForDisplay();
    Dialogs& dialogs = Dialogs::current();
    EXPECT_EQ(dialogs.InputBox("Name?", "FragWatch", "x"), std::nullopt);
    EXPECT_EQ(dialogs.MessageBox("Connection to server timed out", "Updater", MsgIcon::Critical,
                                 MsgButtons::Ok),
              MsgResult::Ok);
    // With nobody to answer, a question gets No, while a plain notice gets Ok and an input box
    // gives no value at all.
    EXPECT_EQ(
        dialogs.MessageBox("Search again?", "FragWatch", MsgIcon::Information, MsgButtons::YesNo),
        MsgResult::No);
}
