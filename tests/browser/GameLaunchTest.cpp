/*
 * Checks how a game launch is prepared and carried out, using shell scripts in place of the game
 * and the browser. The fixture gives each test a scratch folder, scripted dialogs and a builder
 * for launch requests. Two tests hand LaunchGame a recorder, so they can compare the written files
 * and see whether a start was asked for without running anything. The last one leaves the recorder
 * out, lets the batch file really run, and reads what the scripts logged.
 */
#include "ProcessSupport.h"
#include "Q3Launch.h"
#include "TestSupport.h"

#include "DosPath.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const LaunchServer kServer{"127.0.0.1", "27960"};

class GameLaunch : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    QString native(const QString& name) const { return root.path() + QLatin1Char('/') + name; }
    // The same file as native gives, in the DOS form that launch requests carry.
    std::string dos(const QString& name) const { return DosPath(native(name)); }

    // A game folder as the game installs it, with its data folder in lower case.
    void gameFolder(const QString& folder, const QString& program, const std::string& body) {
        ASSERT_TRUE(QDir().mkpath(native(folder + QStringLiteral("/baseq3"))));
        writeScript(native(folder + QLatin1Char('/') + program), body);
    }

    LaunchRequest request(const QString& game, std::optional<LaunchServer> server,
                          bool punkBuster = true) {
        // The batch file is written to this folder, so it has to exist before the launch. Building
        // a request creates it as a side effect.
        QDir().mkpath(native(QStringLiteral("app")));
        return {dos(game), punkBuster, dos(QStringLiteral("app")), "FragWatch", server};
    }

    // Launches with a recorder in place of the batch file's start.
    bool launch(const LaunchRequest& what) {
        // The recorder receives the DOS path of the batch file; an empty list afterwards means
        // that no start was asked for.
        return LaunchGame(what, [this](const std::string& batch) { started.push_back(batch); });
    }

    QTemporaryDir root;
    // Installed for as long as the fixture lives, so an error box is recorded and does not wait
    // for a user.
    ScriptedDialogs dialogs;
    std::vector<std::string> started;
};
} // namespace

TEST_F(GameLaunch, WritesBothFilesLineForLine) {
    struct Case {
        bool server, punkBuster;
        std::string config; // "" when no file is written
    };
    const Case cases[] = {
        {true, true, "pb_cl_enable\r\nConnect 127.0.0.1:27960\r\n"},
        {true, false, "pb_cl_disable\r\nConnect 127.0.0.1:27960\r\n"},
        {false, true, ""},
    };
    for (const Case& c : cases) {
        // Gives "Quake III 11", "Quake III 10" and "Quake III 01". With a folder for each case, a
        // start file from an earlier case can't be mistaken for one of this case, and the spaces
        // show that the CD line needs its quotes.
        const QString folder = QStringLiteral("Quake III %1%2").arg(c.server).arg(c.punkBuster);
        gameFolder(folder, QStringLiteral("quake3.exe"), "exit 0\n");
        started.clear();
        ASSERT_TRUE(
            launch(request(folder + QStringLiteral("/quake3.exe"),
                           c.server ? std::optional(kServer) : std::nullopt, c.punkBuster)));
        const std::string batch = dos(QStringLiteral("app")) + "\\Q3Launch.bat";
        EXPECT_EQ(started, std::vector<std::string>{batch});
        // The batch file goes to the game's drive and folder, waits for the game through "Start
        // /w", then returns to the program folder and starts the browser with /Restore. The +exec
        // argument appears just when there is a server to connect to.
        EXPECT_EQ(readBytes(NativePath(batch)), "@echo off\r\n"
                                                "Z:\r\n"
                                                "CD \"" +
                                                    dos(folder) +
                                                    "\\\"\r\n"
                                                    "Start /w quake3.exe" +
                                                    (c.server ? " +exec FragWatch.cfg" : "") +
                                                    "\r\n"
                                                    "Z:\r\n"
                                                    "CD \"" +
                                                    dos(QStringLiteral("app")) +
                                                    "\"\r\n"
                                                    "FragWatch.exe /Restore\r\n"
                                                    "Exit\r\n");
        const QString config = native(folder + QStringLiteral("/baseq3/FragWatch.cfg"));
        // readBytes returns an empty text for a missing file as well as for an empty one, so
        // existence is checked separately.
        EXPECT_EQ(QFileInfo::exists(config), !c.config.empty());
        EXPECT_EQ(readBytes(config), c.config);
        // The batch file runs from the game's folder.
        EXPECT_EQ(QDir::currentPath(), native(folder));
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(GameLaunch, AFailureIsReportedAndNothingIsStarted) {
    gameFolder(QStringLiteral("game"), QStringLiteral("quake3.exe"), "exit 0\n");
    QDir().mkpath(native(QStringLiteral("nodata")));
    writeScript(native(QStringLiteral("nodata/quake3.exe")), "exit 0\n");
    // A plain file where the program folder should be makes it impossible to create the batch file
    // there.
    writeBytes(native(QStringLiteral("file")), "a file, not a folder");
    const QString game = QStringLiteral("game/quake3.exe");

    struct Case {
        const char* what;
        LaunchRequest request;
    };
    LaunchRequest noDrive = request(game, kServer);
    noDrive.QuakePath = "\\game\\quake3.exe";
    // Without a server no start file is needed, which leaves the batch file as the step that
    // fails.
    LaunchRequest appIsAFile = request(game, std::nullopt);
    appIsAFile.AppPath = dos(QStringLiteral("file"));
    LaunchRequest lineBreak = request(game, std::nullopt);
    // Written into a batch file as it stands, this path would end the CD line early and put its
    // second half on a line of its own.
    lineBreak.QuakePath = dos(QStringLiteral("game")) + "\\x\r\nrm -rf x\\quake3.exe";
    // Each case spoils one part of a request. The address and port cases matter because both end
    // up in the Connect line of the start file, where a semicolon separates commands; 70000 is
    // above the highest port, 65535.
    const Case cases[] = {
        {"missing folder", request(QStringLiteral("gone/quake3.exe"), kServer)},
        {"no drive", noDrive},
        {"no data folder for the start file",
         request(QStringLiteral("nodata/quake3.exe"), kServer)},
        {"program folder not writable", appIsAFile},
        {"line break in the path", lineBreak},
        {"command in the address", request(game, LaunchServer{"127.0.0.1;quit", "27960"})},
        {"command in the port", request(game, LaunchServer{"127.0.0.1", "27960;exec x"})},
        {"quote in the address", request(game, LaunchServer{"1.2.3.4\" +exec x", "27960"})},
        {"port out of range", request(game, LaunchServer{"127.0.0.1", "70000"})},
        {"no address", request(game, LaunchServer{"", "27960"})},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        EXPECT_FALSE(launch(c.request)) << c.what;
        // Exactly one box: a failure must neither pass silently nor be reported again by a later
        // step.
        EXPECT_EQ(dialogs.messages.size(), 1u) << c.what;
    }
    EXPECT_TRUE(started.empty());
    // Checked after the loop, so one look covers all the cases: the usable game folder and program
    // folder were shared by several of them and must still hold neither file.
    EXPECT_FALSE(QFileInfo::exists(native(QStringLiteral("game/baseq3/FragWatch.cfg"))));
    EXPECT_FALSE(QFileInfo::exists(native(QStringLiteral("app/Q3Launch.bat"))));
}

// Through the real batch runner: the stand-in game records where it runs, its arguments
// and the start file it was told to run; the stand-in browser records how it was started
// again, after the game ended.
TEST_F(GameLaunch, TheGameRunsAndTheBrowserStartsAgainAfterIt) {
    struct Case {
        QString folder, program;
        bool server;
    };
    // The odd names hold shell syntax that would create a file named pwned if it were expanded.
    // The program name uses ${IFS} where the folder has a space, so its command would still split
    // into words. The third folder adds a double quote, which could end a quoted path early.
    const Case cases[] = {
        {QStringLiteral("Quake III Arena"), QStringLiteral("ioq3"), true},
        {QStringLiteral("q3;$(touch pwned)`touch pwned2`&x"),
         QStringLiteral("q3;$(touch${IFS}pwned)`id`.x86"), true},
        {QStringLiteral("g \"q;$(touch pwned) `touch pwned3`"), QStringLiteral("quake3.exe"),
         false},
    };
    const QString log = native(QStringLiteral("log.txt"));
    const QString done = native(QStringLiteral("done"));
    ASSERT_TRUE(QDir().mkpath(native(QStringLiteral("app"))));
    // The last line of the batch file starts this script. It touches the done file after writing
    // its log lines, so the log is complete once that file exists.
    writeScript(native(QStringLiteral("app/FragWatch.exe")),
                "printf '%s\\n' browser \"$PWD\" \"$@\" >> " + shellWord(log) + "\ntouch " +
                    shellWord(done) + "\n");
    for (const Case& c : cases) {
        QFile::remove(log);
        // A done file left by the case before would end the wait at once, with the new log
        // unfinished.
        QFile::remove(done);
        // The start file is read by a relative path, so its text reaches the log just when the
        // game runs in its own folder. The pause before "game-end" exposes a browser that did not
        // wait: its lines would then come first.
        gameFolder(c.folder, c.program,
                   "log=" + shellWord(log) +
                       "\nprintf '%s\\n' game \"$PWD\" \"$@\" >> \"$log\"\n"
                       "[ \"$1\" = +exec ] && cat \"baseq3/$2\" >> \"$log\"\n"
                       "sleep 0.2\necho game-end >> \"$log\"\n");
        ASSERT_TRUE(LaunchGame(request(c.folder + QLatin1Char('/') + c.program,
                                       c.server ? std::optional(kServer) : std::nullopt)))
            << c.folder.toStdString();
        ASSERT_TRUE(waitForFile(done)) << c.folder.toStdString();
        // With a server the log holds the two arguments and then the start file's own lines, which
        // keep their carriage returns. PunkBuster is on by default in request, hence pb_cl_enable.
        const std::string expected =
            "game\n" + native(c.folder).toStdString() + "\n" +
            (c.server ? "+exec\nFragWatch.cfg\npb_cl_enable\r\nConnect 127.0.0.1:27960\r\n" : "") +
            "game-end\nbrowser\n" + native(QStringLiteral("app")).toStdString() + "\n/Restore\n";
        EXPECT_EQ(readBytes(log), expected);
        // An expanded command would leave its file in whichever folder was current at that moment,
        // so all three candidates are searched.
        for (const QString& folder : {root.path(), native(c.folder), native(QStringLiteral("app"))})
            EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("pwned*")}).isEmpty())
                << folder.toStdString();
    }
    EXPECT_TRUE(dialogs.messages.empty());
}
