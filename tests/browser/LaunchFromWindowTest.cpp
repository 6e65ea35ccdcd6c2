#include "BrowserFixture.h"
#include "Q3Launch.h"
#include "SettingKeys.h"
#include "TestSupport.h"
#include "f_Q3Find.h"
#include "f_Q3Network.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace browsertest;

namespace {
// The location dialog once it is shown, wherever it was created.
f_Q3Find* shownFindDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<f_Q3Find*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Runs act on the location dialog once the controller's start-up shows it. A dialog that
// act leaves open is a failure and is hidden, so the test goes on.
void WhenFindDialogShown(std::function<void(f_Q3Find&)> act) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, act] {
        f_Q3Find* dialog = shownFindDialog();
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->hide();
        }
    });
    timer->start(10);
}

void setText(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

class LaunchFromWindow : public BrowserTest {
protected:
    // A game folder with its data folder and a stand-in game that records where it runs,
    // its arguments and the start file it was told to run, then pauses.
    std::string StandInGame() {
        const QString folder = dir.filePath(QStringLiteral("Quake III Arena"));
        QDir().mkpath(folder + QStringLiteral("/baseq3"));
        writeScript(folder + QStringLiteral("/quake3.exe"),
                    "log=" + shellWord(dir.filePath(QStringLiteral("log.txt"))) +
                        "\nprintf '%s\\n' game \"$PWD\" \"$@\" >> \"$log\"\n"
                        "[ \"$1\" = +exec ] && cat \"baseq3/$2\" >> \"$log\"\n"
                        "sleep 0.2\necho game-end >> \"$log\"\n");
        // The browser started again: this test program's own name, as the batch file has it.
        writeScript(dir.filePath(QString::fromStdString(OwnProgramName() + ".exe")),
                    "printf '%s\\n' browser \"$PWD\" \"$@\" >> " +
                        shellWord(dir.filePath(QStringLiteral("log.txt"))) + "\ntouch " +
                        shellWord(dir.filePath(QStringLiteral("done"))) + "\n");
        return DosPath(folder) + "\\quake3.exe";
    }

    ScriptedDialogs dialogs;
};
} // namespace

TEST_F(LaunchFromWindow, StartUpChecksTheStoredGamePath) {
    const std::string game = appPath + "\\quake3.exe";
    writeScript(dir.filePath(QStringLiteral("quake3.exe")), "exit 0\n");
    struct Case {
        std::string stored;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"<none>", {}},
        {"1:\\quake3.exe", {"Invalid drive letter in Quake Path, Please specify correct path."}},
    };
    for (const Case& c : cases) {
        ClearSettings();
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("FragSuite"),
                  QStringLiteral("FragWatch"))
            .remove(QStringLiteral("Paths/Quake3"));
        if (c.stored != "<none>")
            WriteSetting(Setting::kQuakePath, c.stored);
        dialogs.messages.clear();
        QString guessed;
        WhenFindDialogShown([&](f_Q3Find& dialog) {
            guessed = dialog.tProtocol->text();
            setText(dialog.tQ3Path, QString::fromStdString(game));
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        });
        query = std::make_unique<c_Q3Query>(appPath);
        std::vector<std::string> texts;
        for (const auto& message : dialogs.messages)
            texts.push_back(message.text);
        EXPECT_EQ(texts, c.messages) << c.stored;
        EXPECT_EQ(guessed.toStdString(), "68");
        EXPECT_EQ(query->QuakePath, game);
        EXPECT_TRUE(query->PunkBuster);
        EXPECT_EQ(StoredSetting(Setting::kQuakePath), game);
        EXPECT_EQ(query->NetworkDialog().tQueryTimeout->text().toStdString(), "1000");
        EXPECT_EQ(query->NetworkDialog().tAtATime->text().toStdString(), "20");
    }
}

TEST_F(LaunchFromWindow, SettingsMenuRunsTheDialogsWithTheWindowHidden) {
    Open();
    f_Q3Network& network = query->NetworkDialog();
    bool hiddenMeanwhile = false;
    WhenShown(&network, [&] {
        hiddenMeanwhile = !window().isVisible();
        setText(network.tAtATime, QStringLiteral("8"));
        QTest::mouseClick(network.cmdDone, Qt::LeftButton);
    });
    window().mnuSetNetwork->trigger();
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(StoredSetting(Setting::kQueriesAtATime), "8");

    const std::string stored = query->QuakePath;
    f_Q3Find& find = query->FindDialog();
    hiddenMeanwhile = false;
    WhenShown(&find, [&] {
        hiddenMeanwhile = !window().isVisible();
        QTest::mouseClick(find.cPunkBuster, Qt::LeftButton);
        find.close();
    });
    window().mnuFindQ3->trigger();
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(query->QuakePath, stored);
    EXPECT_TRUE(query->PunkBuster);
}

// End to end through the real batch runner: the chosen server's address reaches the game,
// and the browser is started again once the game has ended.
TEST_F(LaunchFromWindow, LaunchStartsTheGameOnTheChosenServerAndTheBrowserAfterIt) {
    StartNetwork("127.0.12.1", {Reply("Only", kCtf, "baseoa", {"a"})});
    WriteSetting(Setting::kQuakePath, StandInGame());
    WriteSetting(Setting::kPunkBuster, "0");
    Open();
    Click(window().pAction);
    ASSERT_TRUE(RefreshEnds());
    ASSERT_EQ(servers().LineCount(), 1);

    Click(window().pLaunch);
    EXPECT_TRUE(query->AllDone);
    EXPECT_FALSE(window().isVisible());
    ASSERT_TRUE(waitForFile(dir.filePath(QStringLiteral("done"))));
    const std::string gameFolder = dir.filePath(QStringLiteral("Quake III Arena")).toStdString();
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("log.txt"))),
              "game\n" + gameFolder + "\n+exec\nFragWatch.cfg\npb_cl_disable\r\nConnect " +
                  fleet.addressOf(0) + ":" + std::to_string(fleet.portOf(0)) +
                  "\r\ngame-end\nbrowser\n" + dir.path().toStdString() + "\n/Restore\n");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(LaunchFromWindow, AFailedLaunchIsShownAndTheBrowserStaysOpen) {
    WriteSetting(Setting::kQuakePath, StandInGame());
    Open();
    QDir(dir.filePath(QStringLiteral("Quake III Arena"))).removeRecursively();
    Click(window().pLaunch);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(query->AllDone);
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Q3Launch.bat"))));
}
