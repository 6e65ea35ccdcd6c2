// The remote console's window, driven by the keyboard and the mouse: replies in order and
// without colour codes, the command history, passwords refused, remembered and forgotten,
// silence, and the window opened from the server menu while a refresh runs.
#include "tests/browser/BrowserFixture.h"

#include "browser/console/RconPasswords.h"
#include "browser/f_RemoteConsole.h"
#include "tests/browser/console/FakeRconServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <sys/stat.h>

using namespace browsertest;

namespace {
// Drives a real f_RemoteConsole with key and mouse events and checks both ends: the text in its
// output pane and the packets FakeRconServer recorded. A test starts a server on its own loopback
// address if it needs one, then calls OpenConsole, which falls back to the address StartServer
// stored. Type and Send work the fields, and Shows runs the event loop until the expected text
// arrives. The password store sits in a temporary directory and outlives the windows, so a second
// window can read what the first one kept.
class RemoteConsoleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        WriteSetting(Setting::kQueryTimeOut, "400");
    }

    // A console server on an address of the test's own (tests run side by side).
    void StartServer(const std::string& address) {
        // The port appears here as text for the window and again below as the server's number; the
        // two must stay equal.
        server_ = address + ":27960";
        server = std::make_unique<FakeRconServer>(QString::fromStdString(address), 27960,
                                                  "two words", Clock::Steady());
        ASSERT_TRUE(server->Bound());
        // The answer comes in two pieces cut inside a name: "^1Sar" and "ge^7" must end up as
        // "Sarge", so the window has to join pieces without a line break between them.
        server->Answer("status",
                       {"map: oa_dm1\nnum score ping name\n  0     0    0 ^1Sar", "ge^7\n"});
    }

    std::unique_ptr<f_RemoteConsole> OpenConsole(const std::string& address = {}) {
        auto console = std::make_unique<f_RemoteConsole>(address.empty() ? server_ : address,
                                                         "Test Arena", passwords);
        console->Open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(console.get()));
        return console;
    }

    // Clears the field first, since typed keys would otherwise be added to what an earlier step
    // left there.
    static void Type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    static void Send(f_RemoteConsole& console, const QString& command) {
        Type(console.tCommand, command);
        QTest::keyClick(console.tCommand, Qt::Key_Return);
    }

    // Returns as soon as the text is there; the 5000 ms are spent in full only when it never
    // comes.
    static bool Shows(f_RemoteConsole& console, const QString& text) {
        return QTest::qWaitFor([&] { return console.Output().contains(text); }, 5000);
    }

    QTemporaryDir home;
    // Built from the path of home, so home has to stay declared above it: members are initialised
    // in the order of their declaration.
    RconPasswords passwords{home.filePath(QStringLiteral("rcon"))};
    std::string server_;
    std::unique_ptr<FakeRconServer> server;
};
} // namespace

TEST_F(RemoteConsoleWindow, RepliesFollowTheirCommandsWithoutColourCodes) {
    ASSERT_NO_FATAL_FAILURE(StartServer("127.0.80.11"));
    auto console = OpenConsole();
    Type(console->tPassword, QStringLiteral("two words"));
    Send(*console, QStringLiteral("status"));
    EXPECT_TRUE(console->tCommand->text().isEmpty());
    ASSERT_TRUE(Shows(*console, QStringLiteral("Sarge")));
    // Compares the whole pane: the command echoed after "] ", both pieces of the reply, no colour
    // codes and no newline at the end.
    EXPECT_EQ(console->Output(),
              QStringLiteral("] status\nmap: oa_dm1\nnum score ping name\n  0     0    0 Sarge"));
    // The password contains a space and so travels in quotes. The last \xFF ends at the "r", which
    // is no hex digit, so the literal starts with exactly four 0xFF bytes.
    EXPECT_EQ(server->requests.at(0).bytes, "\xFF\xFF\xFF\xFFrcon \"two words\" status");

    // A wrong password: the server's error, as it comes.
    Type(console->tPassword, QStringLiteral("wrong"));
    QTest::mouseClick(console->cmdSend, Qt::LeftButton); // an empty line sends nothing
    Send(*console, QStringLiteral("status"));
    ASSERT_TRUE(Shows(*console, QStringLiteral("Bad rconpassword.")));
    // One request for each of the two status commands; a packet from the empty line would make
    // three.
    EXPECT_EQ(server->requests.size(), 2u);

    // A password the engine cannot take is refused before anything leaves.
    Type(console->tPassword, QStringLiteral("say \"hi\""));
    Send(*console, QStringLiteral("kick allbots"));
    ASSERT_TRUE(Shows(*console, QStringLiteral("double quote")));
    EXPECT_EQ(console->tCommand->text(), QStringLiteral("kick allbots")) << "kept to send again";
    // Gives a packet sent by mistake the time to arrive; without the wait the count below would
    // prove nothing.
    Wait(0.1f);
    EXPECT_EQ(server->requests.size(), 2u);

    // Up and Down bring back what was sent.
    Type(console->tCommand, QStringLiteral("half"));
    // The first Up sets the unsent "half" aside and Down brings it back at the end. The refused
    // "kick allbots" was never sent, so it is not in the history.
    QTest::keyClick(console->tCommand, Qt::Key_Up);
    EXPECT_EQ(console->tCommand->text(), QStringLiteral("status"));
    QTest::keyClick(console->tCommand, Qt::Key_Up);
    EXPECT_EQ(console->tCommand->text(), QStringLiteral("status")) << "sent twice, kept once";
    QTest::keyClick(console->tCommand, Qt::Key_Down);
    EXPECT_EQ(console->tCommand->text(), QStringLiteral("half"));
}

TEST_F(RemoteConsoleWindow, ACommandWithoutAnswerSaysSoAfterTheQueryTimeOut) {
    // No server is started on this address, so it is passed in full: server_ is still empty here.
    auto console = OpenConsole("127.0.80.12:27960");
    Type(console->tPassword, QStringLiteral("pw"));
    Send(*console, QStringLiteral("status"));
    // Half of the 400 set in SetUp, so the message must not be there yet.
    QTest::qWait(200);
    EXPECT_FALSE(console->Output().contains(QStringLiteral("No answer")));
    ASSERT_TRUE(Shows(*console, QStringLiteral("No answer from 127.0.80.12:27960")));
}

TEST_F(RemoteConsoleWindow, RememberKeepsThePasswordInAPrivateFileUntilUnticked) {
    ASSERT_NO_FATAL_FAILURE(StartServer("127.0.80.13"));
    const QString file = passwords.FileOf(server_);
    // Gives the permission bits, or -1 when the file cannot be examined, so a missing file cannot
    // pass for 0600.
    const auto mode = [&file] {
        struct stat info {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? int(info.st_mode & 0777)
                                                                       : -1;
    };
    {
        auto console = OpenConsole();
        Type(console->tPassword, QStringLiteral("two words"));
        console->close();
        console->Open();
        EXPECT_TRUE(console->tPassword->text().isEmpty()) << "closing forgets it";

        Type(console->tPassword, QStringLiteral("two words"));
        // Clicks near the left edge, on the box itself; the middle of a wide check box can lie
        // beyond its label, where a click does not toggle it.
        QTest::mouseClick(console->cRemember, Qt::LeftButton, {},
                          QPoint(4, console->cRemember->height() / 2));
        ASSERT_TRUE(console->cRemember->isChecked());
        EXPECT_EQ(readBytes(file), "two words");
        EXPECT_EQ(mode(), 0600);
        // A changed password is kept once it is used.
        Type(console->tPassword, QStringLiteral("changed"));
        // The file is read right after the key press, and this is not the server's password:
        // keeping it depends on sending, not on being accepted.
        Send(*console, QStringLiteral("status"));
        EXPECT_EQ(readBytes(file), "changed");
        console->close();
    }
    // Also in a new window: a new run of the browser.
    auto console = OpenConsole();
    EXPECT_EQ(console->tPassword->text(), QStringLiteral("changed"));
    EXPECT_TRUE(console->cRemember->isChecked());
    QTest::mouseClick(console->cRemember, Qt::LeftButton, {},
                      QPoint(4, console->cRemember->height() / 2));
    EXPECT_FALSE(QFileInfo::exists(file));
    // Closing and opening again shows that unticking also took the password out of the store, not
    // just off the disk.
    console->close();
    console->Open();
    EXPECT_TRUE(console->tPassword->text().isEmpty());
    EXPECT_FALSE(console->cRemember->isChecked());
}
