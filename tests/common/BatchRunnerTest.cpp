/*
 * Runs batch files against shell scripts that stand in for the real programs and judges them by
 * the traces these leave. A test writes its scripts and batch text into a temporary folder and
 * hands the batch to StartBatchFile. It then waits for the marker of the program "last" and
 * compares the shared log.txt, where the order of lines shows what ran, in which folder, with
 * which arguments and what was waited for. Some tests replace PATH for the whole process and must
 * put it back.
 */
#include "core/platform/BatchRunner.h"
#include "tests/ProcessSupport.h"
#include "tests/TestSupport.h"

#include "core/platform/DosPath.h"
#include "core/platform/PlatformError.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A folder of stand-in programs that append what they see to one log: their name, their
// working folder and each argument, one a line, and "end" when they finish.
class BatchRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    // Scripts and file checks use native paths, while the batch functions take DOS paths; dos()
    // turns the one into the other.
    QString native(const QString& name) const { return root.path() + QLatin1Char('/') + name; }
    std::string dos(const QString& name) const { return DosPath(native(name)); }

    // A stand-in that logs its start, waits pauseSeconds and logs its end.
    void standIn(const QString& path, const std::string& pauseSeconds = "0") {
        // printf repeats its format for each argument, so an argument with blanks stays on one
        // line and a split one would show as two. "end" comes after the pause, so a program
        // started too early would log its name before it.
        writeScript(path, "log=" + shellWord(native(QStringLiteral("log.txt"))) +
                              "\nprintf '%s\\n' \"$(basename \"$0\")\" \"$PWD\" \"$@\" >> \"$log\""
                              "\nsleep " +
                              pauseSeconds + "\necho end >> \"$log\"\n");
    }

    // Runs the batch text and waits until the program "last" has logged its end.
    std::string run(const std::string& batch) {
        // StartBatchFile may return while the batch is still running, so the log is read only
        // after last.done appears. A batch passed here must therefore reach "last", or the wait
        // fails.
        writeBytes(native(QStringLiteral("run.bat")), batch);
        StartBatchFile(dos(QStringLiteral("run.bat")));
        EXPECT_TRUE(waitForFile(native(QStringLiteral("last.done"))));
        return readBytes(native(QStringLiteral("log.txt")));
    }

    void lastProgram(const QString& folder) {
        // The marker goes to the root folder wherever the script itself lies, because run() looks
        // for it there.
        writeScript(folder + QStringLiteral("/last"),
                    "touch " + shellWord(native(QStringLiteral("last.done"))) + "\n");
    }

    QTemporaryDir root;
};

// A folder name full of characters that mean something to a shell. Were any part of it run as a
// command, a file beginning with "pwned" would appear.
const QString kHostile = QStringLiteral("g \"q;$(touch pwned)`touch pwned2`'x");
} // namespace

TEST_F(BatchRun, ChangesFoldersWaitsForStartWAndStopsAtExit) {
    const QString game = native(kHostile);
    const QString app = native(QStringLiteral("app"));
    ASSERT_TRUE(QDir().mkpath(game) && QDir().mkpath(app));
    // What the waited game says goes to the log beside the batch file.
    writeScript(game + QStringLiteral("/game;$(id)"),
                "echo out; echo err >&2\nprintf '%s\\n' game \"$PWD\" \"$@\" >> " +
                    shellWord(native(QStringLiteral("log.txt"))) + "\nexit 7\n");
    standIn(app + QStringLiteral("/FragWatch.exe"));
    lastProgram(app);
    const std::string gameDos = DosPath(game);
    // The steps cover a CD with a trailing backslash, a program started with Start /w and one
    // named alone, which is waited for too. The game's exit status 7 doesn't stop the batch; Exit
    // does, so /Again must not show up in the log.
    const std::string log = run("@echo off\r\nZ:\r\nCD \"" + gameDos +
                                "\\\"\r\nStart /w game;$(id) +exec FragWatch.cfg\r\n"
                                "Z:\r\ncd \"" +
                                DosPath(app) +
                                "\"\r\nFragWatch.exe /Restore\r\nlast\r\nExit\r\n"
                                "FragWatch.exe /Again\r\n");
    const QStringList expected = {QStringLiteral("game"),          game,
                                  QStringLiteral("+exec"),         QStringLiteral("FragWatch.cfg"),
                                  QStringLiteral("FragWatch.exe"), app,
                                  QStringLiteral("/Restore"),      QStringLiteral("end")};
    EXPECT_EQ(log, (expected.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString());
    for (const QString& folder : {root.path(), game, app})
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("pwned*")}).isEmpty())
            << folder.toStdString();
    // Output and errors of the game both land in a log named after the batch file, in the order
    // they were written.
    EXPECT_EQ(readBytes(native(QStringLiteral("run.log"))), "out\nerr\n");
    // The end that is kept belongs to the program started with Start /w: status 7 is the game's,
    // although two more programs ran after it. Taking it also removes it, so a second call finds
    // nothing.
    const std::optional<BatchEnd> end = TakeBatchEnd(dos(QStringLiteral("run.bat")));
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 7);
    EXPECT_LE(end->seconds, 2);
    EXPECT_EQ(end->program, game + QStringLiteral("/game;$(id)"));
    EXPECT_FALSE(TakeBatchEnd(dos(QStringLiteral("run.bat"))).has_value()) << "taken";
}

// Nothing of a batch file runs unless all of it can: every failure is found before the
// shell starts, and said with its number.
TEST_F(BatchRun, ABatchThatCannotRunInFullRunsNotAtAll) {
    // Every faulty batch below has "last" as its first line, so its marker would betray a batch
    // that ran up to the fault.
    lastProgram(root.path());
    writeBytes(native(QStringLiteral("victim")), "still here");
    writeBytes(native(QStringLiteral("plain.txt")), "no program");
    // The letters MZ open a Windows program file, which is what makes this one a case for Wine and
    // not for the shell.
    writeBytes(native(QStringLiteral("game.exe")), "MZ\x90\0 image");
    const QString noWine = native(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(noWine));
    const QByteArray path = qgetenv("PATH");
    // With only an empty folder on PATH no Wine can be found, even on a machine that has it, so
    // game.exe must end in NeedsWine.
    qputenv("PATH", noWine.toLocal8Bit());
    // The number tells the kinds of failure apart: no such program, no such folder or drive, a
    // file that isn't executable, a missing Wine, and a line that can't be accepted, such as one
    // with an unknown switch or a control character. A lone carriage return counts as the latter,
    // not as a line end.
    struct Case {
        std::string line;
        int number;
    };
    // Shell words and commands of the command interpreter are no programs of the folder.
    const Case cases[] = {
        {"echo hi > pwned", ErrNo::FileNotFound},
        {"rm victim", ErrNo::FileNotFound},
        {"set X=1 && touch pwned", ErrNo::FileNotFound},
        {"start /w touch pwned", ErrNo::FileNotFound},
        {"missing.exe", ErrNo::FileNotFound},
        {"CD missing", ErrNo::PathNotFound},
        {"Q:", ErrNo::PathNotFound},
        {"plain.txt", ErrNo::PermissionDenied},
        {"Start /w game.exe +set x 1", ErrNo::NeedsWine},
        {"start /min last", ErrNo::InvalidCall},
        {"last\x1b", ErrNo::InvalidCall},
        {"CD x\rlast", ErrNo::InvalidCall},
    };
    for (const Case& c : cases) {
        writeBytes(native(QStringLiteral("bad.bat")), "last\r\n" + c.line + "\r\n");
        try {
            StartBatchFile(dos(QStringLiteral("bad.bat")));
            ADD_FAILURE() << c.line << " was run";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), c.number) << c.line << ": " << error.description();
        }
    }
    qputenv("PATH", path);
    EXPECT_THROW(StartBatchFile(dos(QStringLiteral("none.bat"))), PlatformError);
    // Gives a shell started by mistake time to leave its traces; checked at once, the files could
    // be missing merely because it was still starting.
    Wait(0.3f);
    EXPECT_FALSE(QFileInfo::exists(native(QStringLiteral("last.done"))));
    EXPECT_EQ(readBytes(native(QStringLiteral("victim"))), "still here");
    EXPECT_FALSE(QFileInfo::exists(native(QStringLiteral("pwned"))));
}

TEST_F(BatchRun, StartWithoutWaitRunsAlongAndNamesWithBlanksAreFound) {
    // "slow" ends only once "My Game.exe" has run twice, so a Start that waited would be
    // late.
    writeScript(native(QStringLiteral("slow")),
                "for i in $(seq 100); do [ \"$(grep -c end " +
                    shellWord(native(QStringLiteral("log.txt"))) +
                    " 2>/dev/null)\" = 2 ] && break; sleep 0.05; done\necho slow >> " +
                    shellWord(native(QStringLiteral("log.txt"))) + "\n");
    // Logs "end" on each of its two runs, which is what "slow" counts. Had Start waited, "slow"
    // would give up after 100 rounds of 0.05 seconds and stand first in the log.
    standIn(native(QStringLiteral("My Game.exe")));
    // This "last" holds back its marker until "slow" has logged, so the log is complete when run()
    // reads it.
    writeScript(native(QStringLiteral("last")),
                "while ! grep -q slow " + shellWord(native(QStringLiteral("log.txt"))) +
                    "; do sleep 0.05; done\ntouch " +
                    shellWord(native(QStringLiteral("last.done"))) + "\n");
    const std::string log =
        run("START slow\r\nMy Game.exe +x \"two words\"\r\nMy Game.exe\r\nlast\r\n");
    // The unquoted name with a blank is matched to the file, and the words after it become
    // arguments; "two words" stays one because of its quotes.
    const QStringList expected = {QStringLiteral("My Game.exe"),
                                  root.path(),
                                  QStringLiteral("+x"),
                                  QStringLiteral("two words"),
                                  QStringLiteral("end"),
                                  QStringLiteral("My Game.exe"),
                                  root.path(),
                                  QStringLiteral("end"),
                                  QStringLiteral("slow")};
    EXPECT_EQ(log, (expected.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString());
}

TEST_F(BatchRun, AWindowsImageRunsThroughWineWhenItIsInstalled) {
    const QByteArray path = qgetenv("PATH");
    const QString tools = native(QStringLiteral("tools"));
    ASSERT_TRUE(QDir().mkpath(tools));
    standIn(tools + QStringLiteral("/wine"));
    writeBytes(native(QStringLiteral("game.exe")), "MZ\x90\0 image");
    lastProgram(root.path());

    qputenv("PATH", tools.toLocal8Bit() + ':' + path);
    const std::string log = run("Start /w game.exe +set x 1\r\nlast\r\n");
    const QStringList expected = {
        QStringLiteral("wine"), root.path(),         native(QStringLiteral("game.exe")),
        QStringLiteral("+set"), QStringLiteral("x"), QStringLiteral("1"),
        QStringLiteral("end")};
    EXPECT_EQ(log, (expected.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString());

    qputenv("PATH", path);
}
