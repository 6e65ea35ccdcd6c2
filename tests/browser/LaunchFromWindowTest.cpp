#include "browser/f_Q3Find.h"
#include "browser/f_Q3Network.h"
#include "browser/launch/Q3Launch.h"
#include "core/SettingKeys.h"
#include "tests/RecordingProcesses.h"
#include "tests/TestSupport.h"
#include "tests/browser/BrowserFixture.h"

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
    // A game folder with its data folder and a native engine that would run there.
    std::string NativeGame() {
        const QString folder = dir.filePath(QStringLiteral("Quake III Arena"));
        QDir().mkpath(folder + QStringLiteral("/baseq3"));
        writeScript(folder + QStringLiteral("/ioquake3"), "exit 0\n");
        return DosPath(folder) + "\\ioquake3";
    }

    // The batch file FragWatch hands to the runner for a launch onto address:port.
    std::string BatchFor(const std::string& game, const std::string& arguments) {
        const std::string folder = game.substr(0, game.rfind('\\'));
        return "@echo off\r\nZ:\r\nCD \"" + folder + "\\\"\r\nStart /w ioquake3" + arguments +
               "\r\nZ:\r\nCD \"" + appPath + "\"\r\n" + OwnProgramName() +
               ".exe /Restore\r\nExit\r\n";
    }

    // The native game in place and one server listed after a refresh, answering with reply;
    // the game's path is returned.
    std::string RefreshedOver(const std::string& address, const std::string& reply) {
        StartNetwork(address, {reply});
        const std::string game = NativeGame();
        WriteSetting(Setting::kQuakePath, game);
        Open();
        Click(window().pAction);
        EXPECT_TRUE(RefreshEnds());
        EXPECT_EQ(servers().LineCount(), 1);
        return game;
    }

    ScriptedDialogs dialogs;
    RecordingProcesses processes;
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
        ForgetSetting(Setting::kQuakePath);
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
        EXPECT_EQ(query->QuakePath(), game);
        EXPECT_TRUE(query->PunkBuster());
        EXPECT_EQ(StoredSetting(Setting::kQuakePath), game);
        EXPECT_EQ(query->NetworkDialog().tQueryTimeout->text().toStdString(), "1000");
        EXPECT_EQ(query->NetworkDialog().tAtATime->text().toStdString(), "Auto");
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

    const std::string stored = query->QuakePath();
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
    EXPECT_EQ(query->QuakePath(), stored);
    EXPECT_TRUE(query->PunkBuster());
}

// The chosen server's address reaches the game's command line through the batch file.
TEST_F(LaunchFromWindow, LaunchHandsTheChosenServerToTheGame) {
    const std::string game = RefreshedOver("127.0.12.1", Reply("Only", kCtf, "baseoa", {"a"}));

    Click(window().pLaunch);
    EXPECT_TRUE(query->AllDone());
    EXPECT_FALSE(window().isVisible());
    const std::string address = fleet.addressOf(0) + ":" + std::to_string(fleet.portOf(0));
    EXPECT_EQ(processes.calls, (std::vector<RecordingProcesses::Call>{
                                   {RecordingProcesses::Kind::Batch, appPath + "\\Q3Launch.bat",
                                    BatchFor(game, " +connect " + address)}}));
    EXPECT_TRUE(dialogs.messages.empty());
}

// A server that says it needs a password asks for one at each launch; it reaches the game
// and is kept nowhere.
TEST_F(LaunchFromWindow, APasswordServerAsksForThePassword) {
    std::string locked = Reply("Locked", kCtf, "baseoa", {"a"});
    const size_t needPass = locked.find("\\g_needpass\\0");
    ASSERT_NE(needPass, std::string::npos);
    locked.replace(needPass, 13, "\\g_needpass\\1");
    const std::string game = RefreshedOver("127.0.12.2", locked);

    // Cancelled: no launch, the browser stays.
    dialogs.inputAnswers.push_back(std::nullopt);
    Click(window().pLaunch);
    EXPECT_TRUE(processes.calls.empty());
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(query->AllDone());
    ASSERT_EQ(dialogs.inputPrompts, std::vector<std::string>{"Password for Locked:"});

    // One that cannot reach the game as typed is said, and nothing starts.
    dialogs.inputAnswers.push_back("x;quit");
    Click(window().pLaunch);
    EXPECT_TRUE(processes.calls.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(window().isVisible());

    dialogs.inputAnswers.push_back("Open-Sesame");
    Click(window().pLaunch);
    EXPECT_TRUE(query->AllDone());
    const std::string address = fleet.addressOf(0) + ":" + std::to_string(fleet.portOf(0));
    ASSERT_EQ(processes.calls.size(), 1u);
    // The engine reads it from a file only its user may read: no process list shows it.
    EXPECT_EQ(processes.calls[0].contents,
              BatchFor(game, " +exec FragWatch-password.cfg +connect " + address));
    EXPECT_EQ(readBytes(QDir::homePath() + QStringLiteral("/.q3a/baseq3/FragWatch-password.cfg")),
              "set password \"Open-Sesame\"\n");
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("Q3Launch.bat"))),
              BatchFor(game, " +connect " + address));
    query->SaveState();
    for (const QString& file : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_EQ(readBytes(dir.filePath(file)).find("Sesame"), std::string::npos)
            << file.toStdString();
    const QString settings = QSettings(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("FragSuite"), QStringLiteral("FragWatch"))
                                 .fileName();
    EXPECT_EQ(readBytes(settings).find("Sesame"), std::string::npos);
}

TEST_F(LaunchFromWindow, AFailedLaunchIsShownAndTheBrowserStaysOpen) {
    WriteSetting(Setting::kQuakePath, NativeGame());
    Open();
    QDir(dir.filePath(QStringLiteral("Quake III Arena"))).removeRecursively();
    Click(window().pLaunch);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(query->AllDone());
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Q3Launch.bat"))));

    // The runner refuses the batch (no wine, say): said, and the browser stays.
    NativeGame();
    processes.failures.push_back(PlatformError(ErrNo::NeedsWine, "needs wine"));
    Click(window().pLaunch);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, "The game could not be started: needs wine:48");
    EXPECT_FALSE(query->AllDone());
    EXPECT_TRUE(window().isVisible());
}

// The browser started again after a game that ended at once says so once its window shows.
TEST_F(LaunchFromWindow, TheBrowserBackFromAGameThatEndedAtOnceSaysWhatTheGameSaid) {
    writeBytes(dir.filePath(QStringLiteral("Q3Launch.end")), "1 0\n/usr/games/openarena\n");
    writeBytes(dir.filePath(QStringLiteral("Q3Launch.log")), "Sys_Error: no pak0.pk3\n");
    query = std::make_unique<c_Q3Query>(appPath);
    query->AllDone(true);
    query->RunLoop();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "The game ended at once (exit status 1): /usr/games/openarena\nIts last words:\n"
              "Sys_Error: no pak0.pk3\nAll it wrote is in " +
                  appPath + "\\Q3Launch.log");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(dialogs.messages[0].title, "FragWatch");
}
