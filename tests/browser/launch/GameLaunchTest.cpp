/*
 * Launches games through LaunchGame and checks what the player's machine sees of it: the batch
 * file, the start file, the password file, the dialogs and the message about a game that ended at
 * once. Every test works in a temporary folder with a made-up game in it. Tests on
 * GameLaunchRecorded have the batch start recorded, so they compare its text byte for byte; tests
 * on plain GameLaunch let shell scripts stand in for the game and the browser and read the log
 * these write. The password tests also use the home folder, which outlives the temporary one, so
 * they clear up there themselves.
 */
#include "browser/launch/Q3Launch.h"
#include "tests/ProcessSupport.h"
#include "tests/RecordingProcesses.h"
#include "tests/TestSupport.h"

#include "core/platform/BatchRunner.h"
#include "core/platform/DosPath.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

namespace {
const LaunchServer kServer{"127.0.0.1", "27960"};
// The length is given because the text holds a zero byte, at which a plain C string would end. 20
// counts the 19 characters written here and the literal's own closing zero.
const std::string kImage("MZ\x90\0 a Windows game", 20);

// Holds the temporary folder and the helpers that fill it. The helpers take names relative to
// root, so one name serves for both the native and the DOS form of a path.
class GameLaunch : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test writes to paths built from
    // an empty root.
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    // The paths start from root and not from the working folder, because a launch moves the
    // process into the game's folder and a relative name would then point elsewhere.
    QString native(const QString& name) const { return root.path() + QLatin1Char('/') + name; }
    std::string dos(const QString& name) const { return DosPath(native(name)); }

    // A game folder as the game installs it, with its data folder in lower case; the
    // program is a shell script or, with a body of kImage, a Windows program image.
    void gameFolder(const QString& folder, const QString& program, const std::string& body) {
        // The folder baseq3 is made together with its parents. An ASSERT in a helper leaves only
        // the helper, not the test that called it.
        ASSERT_TRUE(QDir().mkpath(native(folder + QStringLiteral("/baseq3"))));
        if (body == kImage)
            writeBytes(native(folder + QLatin1Char('/') + program), body);
        else
            writeScript(native(folder + QLatin1Char('/') + program), body);
    }

    // Makes the app folder as well, since the batch file is written there unless a test sets
    // StatePath. With no server given, the game is started without an address.
    LaunchRequest request(const QString& game, std::optional<LaunchServer> server,
                          bool punkBuster = true, const std::string& password = {}) {
        QDir().mkpath(native(QStringLiteral("app")));
        return {dos(game), punkBuster, dos(QStringLiteral("app")), "FragWatch", server,
                password,  {}};
    }

    // The eight lines expected of a batch file, each ended by CR and LF. The drive is changed
    // before each CD because CD alone does not change the current drive. The last lines return to
    // the app folder and start the browser again, so they have to follow the game's line, which
    // waits through /w.
    std::string batchText(const std::string& folder, const std::string& startLine) {
        return "@echo off\r\nZ:\r\nCD \"" + folder + "\\\"\r\n" + startLine + "\r\nZ:\r\nCD \"" +
               dos(QStringLiteral("app")) + "\"\r\nFragWatch.exe /Restore\r\nExit\r\n";
    }

    // Removes the folder and all in it when the test ends.
    QTemporaryDir root;
    // Takes the message boxes in place of a screen, so a test can count them and read their text
    // and icon.
    ScriptedDialogs dialogs;
};

// Files this process writes end at limit bytes while it lives; a write
// past it fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Ignored before the limit is lowered: by default this signal ends the process at the
        // first write past the limit, while an ignored one lets the write fail with an error that
        // the code under test can report.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        // RLIM_INFINITY means no lowering at all, so a test can build this object in every case
        // and limit only some.
        if (limit != RLIM_INFINITY) {
            // Only the soft limit changes. A process without privileges may raise it again up to
            // the hard limit, but could not win back a lowered hard limit, and the destructor
            // would fail to restore it.
            rlimit lower = old_;
            lower.rlim_cur = limit;
            ::setrlimit(RLIMIT_FSIZE, &lower);
        }
    }
    // Puts back the limit first and the signal handler second, so no write can meet the low limit
    // while the signal again ends the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    // The limits as found, hard and soft, kept whole for the destructor.
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

// A test of its own: without a recorder the system's processes run the batch file.
class GameLaunchRecorded : public GameLaunch {
protected:
    // Keeps the kind, path and contents of a batch start in calls. An error pushed to failures
    // before a launch makes that start fail.
    RecordingProcesses processes;
};
} // namespace

// A Windows game reads the start file beside it; a native engine reads start files only
// from its own data folders, so it gets the address on its command line.
TEST_F(GameLaunchRecorded, EachKindOfGameIsToldTheServerItsOwnWay) {
    struct Case {
        const char* what;
        QString program;
        std::string body;
        bool server, punkBuster;
        std::string password;
        std::string startLine; // the batch file's fourth line as the runner reads it
        std::string config;    // "" when no start file is written
    };
    // The PunkBuster choice shows only in the start file, as pb_cl_enable or pb_cl_disable. The
    // Windows game's password is on the start line and not in the start file, which stays in the
    // game's folder. The native engine gets +exec for its password file ahead of +connect, so the
    // password is set before it joins the server.
    const Case cases[] = {
        {"Windows game", QStringLiteral("quake3.exe"), kImage, true, true, "",
         "Start /w quake3.exe +exec FragWatch.cfg", "pb_cl_enable\r\nConnect 127.0.0.1:27960\r\n"},
        {"Windows game, no PunkBuster, a password", QStringLiteral("quake3.exe"), kImage, true,
         false, "s3cret!", "Start /w quake3.exe +set password s3cret! +exec FragWatch.cfg",
         "pb_cl_disable\r\nConnect 127.0.0.1:27960\r\n"},
        {"Windows game, no server", QStringLiteral("quake3.exe"), kImage, false, true, "",
         "Start /w quake3.exe", ""},
        {"native engine", QStringLiteral("openarena"), "exit 0\n", true, true, "",
         "Start /w openarena +connect 127.0.0.1:27960", ""},
        {"native engine, a password", QStringLiteral("ioquake3.x86_64"), "exit 0\n", true, true,
         "a.b-C_9",
         "Start /w ioquake3.x86_64 +exec FragWatch-password.cfg +connect 127.0.0.1:27960", ""},
        {"native engine, no server", QStringLiteral("openarena"), "exit 0\n", false, true, "",
         "Start /w openarena", ""},
    };
    // Numbers a fresh folder for each case, "Game 1", "Game 2" and so on, so no start file of an
    // earlier case can be taken for this one's. The blank in the name also needs the quotes around
    // the CD path.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QStringLiteral("Game %1").arg(++n);
        gameFolder(folder, c.program, c.body);
        // The recorder lives through all cases, so it is emptied to let the count below speak for
        // this launch alone.
        processes.calls.clear();
        ASSERT_TRUE(LaunchGame(request(folder + QLatin1Char('/') + c.program,
                                       c.server ? std::optional(kServer) : std::nullopt,
                                       c.punkBuster, c.password)));
        const std::string batch = dos(QStringLiteral("app")) + "\\Q3Launch.bat";
        const std::string expected = batchText(dos(folder), c.startLine);
        ASSERT_EQ(processes.calls.size(), 1u);
        // The contents are those handed to the runner, password included; the file on disk is
        // compared separately below, after the password has been taken out.
        EXPECT_EQ(processes.calls[0],
                  (RecordingProcesses::Call{RecordingProcesses::Kind::Batch, batch, expected}));
        // The password was there for the runner only.
        std::string left = expected;
        // Cuts from the blank before the plus sign to the end of the password: " +set password "
        // has 15 characters, so with "s3cret!" 22 go and "Start /w quake3.exe +exec FragWatch.cfg"
        // is left. The other form, " +exec FragWatch-password.cfg", has 29.
        if (const size_t at = left.find(" +set password "); at != std::string::npos)
            left.erase(at, 15 + c.password.size());
        else if (const size_t file = left.find(" +exec FragWatch-password.cfg");
                 file != std::string::npos)
            left.erase(file, 29);
        EXPECT_EQ(readBytes(NativePath(batch)), left);
        const QString config = native(folder + QStringLiteral("/baseq3/FragWatch.cfg"));
        EXPECT_EQ(readBytes(config), c.config);
        // Found without regard to case, never made a second time.
        EXPECT_EQ(QDir(native(folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("baseq3")});
        // The batch file runs from the game's folder.
        EXPECT_EQ(QDir::currentPath(), native(folder));
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// An IPv6 server reaches the game in brackets, on the command line and in the start file.
TEST_F(GameLaunchRecorded, AnIPv6ServerIsGivenInBrackets) {
    // Given without brackets, as a plain address. The launcher adds them, since the address has
    // colons of its own and the port could not be told from its last group.
    const LaunchServer six{"2001:db8::5", "27961"};
    gameFolder(QStringLiteral("native"), QStringLiteral("openarena"), "exit 0\n");
    ASSERT_TRUE(LaunchGame(request(QStringLiteral("native/openarena"), six)));
    gameFolder(QStringLiteral("windows"), QStringLiteral("quake3.exe"), kImage);
    ASSERT_TRUE(LaunchGame(request(QStringLiteral("windows/quake3.exe"), six)));
    // The calls stand in launch order: index 0 is the native engine, whose address is on the start
    // line. The Windows game's address is looked for in its start file instead.
    ASSERT_EQ(processes.calls.size(), 2u);
    EXPECT_EQ(processes.calls[0].contents,
              batchText(dos(QStringLiteral("native")),
                        "Start /w openarena +connect [2001:db8::5]:27961"));
    EXPECT_EQ(readBytes(native(QStringLiteral("windows/baseq3/FragWatch.cfg"))),
              "pb_cl_enable\r\nConnect [2001:db8::5]:27961\r\n");
    EXPECT_TRUE(dialogs.messages.empty());
}

// A native engine the suite knows reads the password from a file in its per-user data
// folder that only its user may read, so no process list shows it; the browser's return
// removes the file.
TEST_F(GameLaunchRecorded, ANativeGamesPasswordIsInAFileOnlyItsUserReads) {
    gameFolder(QStringLiteral("ioq3"), QStringLiteral("ioquake3.x86_64"), "exit 0\n");
    const LaunchRequest launch =
        request(QStringLiteral("ioq3/ioquake3.x86_64"), kServer, true, "Open-Sesame");
    // An ASSERT, because the file name below is built by hand from the same folder and the later
    // checks mean nothing if the two differ.
    ASSERT_EQ(PasswordFolder(launch.QuakePath), fromQString(QDir::homePath()) + "/.q3a/baseq3");
    ASSERT_TRUE(LaunchGame(launch));
    const QString file = QDir::homePath() + QStringLiteral("/.q3a/baseq3/FragWatch-password.cfg");
    EXPECT_EQ(readBytes(file), "set password \"Open-Sesame\"\n");
    // The six bits for group and others. The owner's bits are left out, as the game runs as the
    // same user and must be able to read the file.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(file) & others);
    ASSERT_EQ(processes.calls.size(), 1u);
    EXPECT_EQ(processes.calls[0].contents.find("Open-Sesame"), std::string::npos);
    // Takes the game's path, not the file's, and finds the password folder from it in the same way
    // as the launch did.
    ForgetGamePassword(launch.QuakePath);
    EXPECT_FALSE(QFileInfo::exists(file));

    // A launch that fails leaves no password behind.
    processes.failures.push_back(PlatformError(ErrNo::NeedsWine, "needs wine"));
    // The same request as before, so the password file is due again; this time the queued error
    // stops the start, and the launch itself has to remove the file.
    EXPECT_FALSE(LaunchGame(launch));
    EXPECT_FALSE(QFileInfo::exists(file));
}

// Where the file cannot be written, the password would only be left with the command line,
// which every user of the computer sees: the launch is refused and says why.
TEST_F(GameLaunchRecorded, APasswordFileThatCannotBeWrittenRefusesTheLaunch) {
    gameFolder(QStringLiteral("ioq3"), QStringLiteral("ioquake3.x86_64"), "exit 0\n");
    const LaunchRequest launch =
        request(QStringLiteral("ioq3/ioquake3.x86_64"), kServer, true, "Open-Sesame");
    const QString folder = QDir::homePath() + QStringLiteral("/.q3a/baseq3");
    const QString file = folder + QStringLiteral("/FragWatch-password.cfg");
    struct Case {
        const char* what;
        // Chooses between the two obstacles: a folder under the file's own name, or the limit on
        // file size.
        bool folderInTheWay;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder has the name", true, "Is a directory"},
        // As a full disk does, the system takes the file but not the password.
        {"no room for the password", false, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from nothing, as the folder made under the file's name in the first
        // case would also block the second.
        QDir(QDir::homePath() + QStringLiteral("/.q3a")).removeRecursively();
        // With the file's name given to mkpath, a folder takes its place and opening it for
        // writing fails. Otherwise only the parent is made and the file itself can be created.
        QDir().mkpath(c.folderInTheWay ? file : folder);
        dialogs.messages.clear();
        {
            // Four bytes are far fewer than the line with the password needs, so the write fails
            // though the open works. The block ends the limit before the checks, whose own output
            // may go to a file.
            const FileSizeLimit limit(c.folderInTheWay ? RLIM_INFINITY : 4);
            EXPECT_FALSE(LaunchGame(launch));
        }
        // In the first case the folder in the way must still be there; in the second no folder may
        // have appeared under that name.
        EXPECT_EQ(QFileInfo(file).isDir(), c.folderInTheWay);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        // rfind with position 0 looks only at the start of the text, so 0 means that the message
        // begins with these words. The system's reason is checked apart, as it comes after them.
        EXPECT_EQ(dialogs.messages[0].text.rfind("The password cannot be handed to the game "
                                                 "safely: " +
                                                     fromQString(file) + " could not be written",
                                                 0),
                  0u)
            << dialogs.messages[0].text;
        EXPECT_NE(dialogs.messages[0].text.find(c.reason), std::string::npos)
            << dialogs.messages[0].text;
        EXPECT_TRUE(processes.calls.empty());
        // The password is dealt with before the batch file, so a refusal leaves neither a start
        // nor a file to start from.
        EXPECT_FALSE(QFileInfo::exists(native(QStringLiteral("app/Q3Launch.bat"))));
    }
    // This lies in the home folder, which root does not remove, and would be found by later tests.
    QDir(QDir::homePath() + QStringLiteral("/.q3a")).removeRecursively();
}

TEST_F(GameLaunchRecorded, AFailureIsReportedAndNothingIsStarted) {
    gameFolder(QStringLiteral("game"), QStringLiteral("quake3.exe"), kImage);
    // Made by hand because gameFolder would add baseq3, and this game has to lack it.
    QDir().mkpath(native(QStringLiteral("nodata")));
    writeBytes(native(QStringLiteral("nodata/quake3.exe")), kImage);
    writeBytes(native(QStringLiteral("file")), "a file, not a folder");
    const QString game = QStringLiteral("game/quake3.exe");

    struct Case {
        const char* what;
        LaunchRequest request;
    };
    LaunchRequest noDrive = request(game, kServer);
    noDrive.QuakePath = "\\game\\quake3.exe";
    // Without a server no start file is due, so the game's folder stays untouched and the launch
    // fails at the program folder, which is a plain file here and can hold no batch file.
    LaunchRequest appIsAFile = request(game, std::nullopt);
    appIsAFile.AppPath = dos(QStringLiteral("file"));
    LaunchRequest lineBreak = request(game, std::nullopt);
    lineBreak.QuakePath = dos(QStringLiteral("game")) + "\\x\r\nrm -rf x\\quake3.exe";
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
        {"brackets in the address", request(game, LaunchServer{"[::1]", "27960"})},
        {"password ends the command", request(game, kServer, true, "x;quit")},
        {"password starts a command", request(game, kServer, true, "x+quit")},
        {"password with a blank", request(game, kServer, true, "two words")},
        {"password with a comment", request(game, kServer, true, "x//y")},
        {"password with a quote", request(game, kServer, true, "x\"y")},
        {"password the batch file would read", request(game, kServer, true, "a%PATH%&b")},
        {"password with a line break", request(game, kServer, true, "x\r\nquit")},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        EXPECT_FALSE(LaunchGame(c.request)) << c.what;
        // Exactly one: a refusal is neither silent nor told twice.
        EXPECT_EQ(dialogs.messages.size(), 1u) << c.what;
    }
    // Checked once after the loop, since nothing clears the recorder or the files in between and a
    // trace left by any case would still be there.
    EXPECT_TRUE(processes.calls.empty());
    EXPECT_FALSE(QFileInfo::exists(native(QStringLiteral("game/baseq3/FragWatch.cfg"))));
    EXPECT_FALSE(QFileInfo::exists(native(QStringLiteral("app/Q3Launch.bat"))));
    // A missing data folder is reported and not created.
    EXPECT_EQ(QDir(native(QStringLiteral("nodata"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(GameLaunchRecorded, ABatchTheRunnerRefusesIsReportedWithItsReason) {
    gameFolder(QStringLiteral("game"), QStringLiteral("quake3.exe"), kImage);
    processes.failures.push_back(PlatformError(
        ErrNo::NeedsWine, "This Windows program needs wine, which is not installed: /g"));
    // A password no scratch folder's random name can hold.
    EXPECT_FALSE(LaunchGame(request(QStringLiteral("game/quake3.exe"), kServer, true, "Sesame!")));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The runner's reason is passed on in full after a fixed opening, so the player learns what to
    // install.
    EXPECT_EQ(dialogs.messages[0].text, "The game could not be started: This Windows program "
                                        "needs wine, which is not installed: /g:48");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Critical);
    // Not started, and the password is gone from the disk all the same.
    EXPECT_EQ(readBytes(native(QStringLiteral("app/Q3Launch.bat"))).find("Sesame!"),
              std::string::npos);
}

TEST_F(GameLaunch, PasswordsTheGameTakesAsTyped) {
    // Together with the refused list this tries every ASCII punctuation mark once. Shell signs
    // such as $ and ` are allowed, so the start line must carry them unchanged.
    for (const char* good : {"a", "Abc123", "!#$'()*,-.:=?@[]_`{}~"})
        EXPECT_TRUE(IsUsablePassword(good)) << good;
    // Refused are the empty password, blanks and tabs, signs that mean something to a batch file
    // or to the game's command reader, and bytes outside ASCII, such as the last one. A single
    // slash is enough, not just the pair that starts a comment.
    for (const char* bad : {"", " ", "a b", "a;b", "a+b", "a/b", "a\\b", "a\"b", "a%b", "a^b",
                            "a&b", "a|b", "a<b", "a>b", "a\tb", "caf\xe9"})
        EXPECT_FALSE(IsUsablePassword(bad)) << bad;
}

// How the game of the last launch ended, as the runner left it beside the batch file.
TEST_F(GameLaunch, AGameThatEndedAtOnceIsToldOnceWithItsOwnWords) {
    const QString app = native(QStringLiteral("app"));
    ASSERT_TRUE(QDir().mkpath(app));
    const std::string appPath = DosPath(app);
    struct Case {
        const char* what;
        // The end file has the exit status and the seconds played on its first line and the
        // program on its second: "139 0" is status 139 after 0 seconds.
        std::string end, log;
        std::string message; // "" when nothing is said
    };
    std::string manyLines;
    for (int i = 1; i <= 14; ++i)
        manyLines += "line " + std::to_string(i) + "\n\n";
    const std::string logName = appPath + "\\Q3Launch.log";
    // Two seconds still count as ending at once and three do not, as "1 2" and "1 3" show. In the
    // log's text a CR before the line end is dropped and the escape character becomes a blank, so
    // no control codes reach the dialog. An end file whose status is not a number says nothing.
    const Case cases[] = {
        {"no launch", "", "", ""},
        {"played a while", "0 40\n/usr/games/openarena\n", "bye\n", ""},
        {"three seconds", "1 3\n/usr/games/openarena\n", "x\n", ""},
        {"crashed at once", "139 0\n/usr/games/openarena\n",
         "ioq3 1.36\r\nERROR: couldn't open\x1b[1m pak0\n",
         "The game ended at once (exit status 139): /usr/games/openarena\nIts last words:\n"
         "ioq3 1.36\nERROR: couldn't open [1m pak0\nAll it wrote is in " +
             logName},
        {"silent", "1 2\n/g\n", "",
         "The game ended at once (exit status 1): /g\n"
         "It wrote nothing.\nAll it wrote is in " +
             logName},
        {"long output", "1 1\n/g\n", manyLines,
         "The game ended at once (exit status 1): /g\nIts last words:\nline 5\nline 6\nline "
         "7\nline 8\nline 9\nline 10\nline 11\nline 12\nline 13\nline 14\nAll it wrote is in " +
             logName},
        {"damaged end file", "x 0\n/g\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(app + QStringLiteral("/Q3Launch.end"));
        // An empty end stands for no file at all, which is how things look before the first
        // launch.
        if (!c.end.empty())
            writeBytes(app + QStringLiteral("/Q3Launch.end"), c.end);
        writeBytes(app + QStringLiteral("/Q3Launch.log"), c.log);
        EXPECT_EQ(QuickEndMessage(appPath).value_or(""), c.message);
        // The first call uses up the record, so the same ending is not told again; the order of
        // these two calls matters.
        EXPECT_EQ(QuickEndMessage(appPath), std::nullopt) << "said once";
    }
}

// Through the system's own batch runner: the stand-in game records where it runs and its
// arguments, the stand-in browser how it was started again, after the game ended; then
// the browser hears what the game said as it ended at once.
TEST_F(GameLaunch, TheGameRunsAndTheBrowserStartsAgainAfterIt) {
    struct Case {
        QString folder, program;
        bool server;
    };
    // Names full of shell syntax: if any part were run and not taken as text, touch would leave a
    // file whose name starts with pwned. ${IFS} gives a shell its blank without one in the
    // program's name, and the last folder also has a double quote, which could end a quoted path
    // early.
    const Case cases[] = {
        {QStringLiteral("Quake III Arena"), QStringLiteral("ioq3"), true},
        {QStringLiteral("q3;$(touch pwned)`touch pwned2`&x"),
         QStringLiteral("q3;$(touch${IFS}pwned)`id`.x86"), true},
        {QStringLiteral("g \"q;$(touch pwned) `touch pwned3`"), QStringLiteral("quake3"), false},
    };
    const QString log = native(QStringLiteral("log.txt"));
    const QString done = native(QStringLiteral("done"));
    ASSERT_TRUE(QDir().mkpath(native(QStringLiteral("app"))));
    // Bears the name that the batch file starts. It makes the done file last, so once that exists
    // the log is complete.
    writeScript(native(QStringLiteral("app/FragWatch.exe")),
                "printf '%s\\n' browser \"$PWD\" \"$@\" >> " + shellWord(log) + "\ntouch " +
                    shellWord(done) + "\n");
    for (const Case& c : cases) {
        // Both go before each case: an old done file would end the wait below at once, and old log
        // lines would spoil the comparison.
        QFile::remove(log);
        QFile::remove(done);
        // Writes its arguments to the log itself and only the complaint to the error output, so
        // that line alone becomes its last words. The short sleep leaves time for a browser
        // started too early to write ahead of game-end.
        gameFolder(c.folder, c.program,
                   "log=" + shellWord(log) +
                       "\nprintf '%s\\n' game \"$PWD\" \"$@\" >> \"$log\"\n"
                       "echo 'no data folder: baseoa' >&2\nsleep 0.2\necho game-end >> "
                       "\"$log\"\nexit 3\n");
        ASSERT_TRUE(LaunchGame(request(c.folder + QLatin1Char('/') + c.program,
                                       c.server ? std::optional(kServer) : std::nullopt)))
            << c.folder.toStdString();
        // The return of LaunchGame does not tell that the game has ended or the browser has
        // started, so the test waits for the browser's own sign.
        ASSERT_TRUE(waitForFile(done)) << c.folder.toStdString();
        // One entry per line, so an argument split or joined on the way would show. Without a
        // server the game's folder is followed directly by game-end.
        const std::string expected = "game\n" + native(c.folder).toStdString() + "\n" +
                                     (c.server ? "+connect\n127.0.0.1:27960\n" : "") +
                                     "game-end\nbrowser\n" +
                                     native(QStringLiteral("app")).toStdString() + "\n/Restore\n";
        EXPECT_EQ(readBytes(log), expected);
        // Looks in each folder the batch file works in and in their parent, since a command that
        // did run would leave its file in the folder current at that moment.
        for (const QString& folder : {root.path(), native(c.folder), native(QStringLiteral("app"))})
            EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("pwned*")}).isEmpty())
                << folder.toStdString();
        const std::optional<std::string> said = QuickEndMessage(dos(QStringLiteral("app")));
        ASSERT_TRUE(said.has_value());
        EXPECT_EQ(said->rfind("The game ended at once (exit status 3): " +
                                  native(c.folder + QLatin1Char('/') + c.program).toStdString() +
                                  "\nIts last words:\nno data folder: baseoa\n",
                              0),
                  0u)
            << *said;
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// A packaged browser cannot write its own folder: the batch file and the game's log go to
// the state folder, and the browser still starts again from its own folder.
TEST_F(GameLaunch, TheBatchFileAndTheGamesLogGoToTheStateFolder) {
    // The log and the done file lie in root, outside the app folder, so they do not disturb the
    // file list checked below.
    const QString log = native(QStringLiteral("log.txt"));
    const QString done = native(QStringLiteral("done"));
    ASSERT_TRUE(QDir().mkpath(native(QStringLiteral("app"))));
    ASSERT_TRUE(QDir().mkpath(native(QStringLiteral("state"))));
    writeScript(native(QStringLiteral("app/FragWatch.exe")), "printf '%s\\n' \"$PWD\" >> " +
                                                                 shellWord(log) + "\ntouch " +
                                                                 shellWord(done) + "\n");
    gameFolder(QStringLiteral("game"), QStringLiteral("ioq3"), "echo 'no baseq3' >&2\nexit 1\n");
    LaunchRequest packaged = request(QStringLiteral("game/ioq3"), kServer);
    // The one difference from an ordinary launch: AppPath still names the browser's folder, while
    // the files written go here.
    packaged.StatePath = dos(QStringLiteral("state"));
    ASSERT_TRUE(LaunchGame(packaged));
    ASSERT_TRUE(waitForFile(done));
    EXPECT_EQ(readBytes(log), native(QStringLiteral("app")).toStdString() + "\n");
    // Still only the browser itself, so neither the batch file nor a log or end file was written
    // beside it.
    EXPECT_EQ(QDir(native(QStringLiteral("app"))).entryList(QDir::Files),
              QStringList{QStringLiteral("FragWatch.exe")});
    EXPECT_TRUE(QFileInfo::exists(native(QStringLiteral("state/Q3Launch.bat"))));
    // Asked with the state folder, since the record of the ending lies beside the batch file; the
    // path in the message has to lead there too.
    const std::optional<std::string> said = QuickEndMessage(packaged.StatePath);
    ASSERT_TRUE(said.has_value());
    EXPECT_NE(said->find("no baseq3"), std::string::npos) << *said;
    EXPECT_NE(said->find(packaged.StatePath + "\\Q3Launch.log"), std::string::npos) << *said;
    EXPECT_TRUE(dialogs.messages.empty());
}
