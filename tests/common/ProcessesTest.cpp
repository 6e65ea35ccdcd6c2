// The system's own processes, end to end: real programs started.
#include "core/platform/Processes.h"
#include "core/platform/DosPath.h"
#include "core/platform/PlatformError.h"
#include "tests/ProcessSupport.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Gives each test a temporary folder for its programs and their output, and the object under test.
class SystemProcessesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    QString native(const QString& name) const { return root.path() + QLatin1Char('/') + name; }

    // A stand-in that writes its working folder and arguments, one a line, to "name.txt"
    // beside itself. The file appears whole (renamed into place), so a test that sees it
    // never reads it half written.
    void standIn(const QString& path) {
        // The shell's printf repeats its format for each argument, which gives one line for the
        // folder and one for each argument. "$0" is the path the script was started by, so the
        // output lands beside it.
        writeScript(path, "printf '%s\\n' \"$PWD\" \"$@\" > \"$0.part\"\n"
                          "mv \"$0.part\" \"$0.txt\"\n");
    }

    QTemporaryDir root;
    SystemProcesses processes;
};
} // namespace

TEST_F(SystemProcessesTest, ProgramsStartFromTheirFolderWithTheirArguments) {
    ASSERT_TRUE(QDir().mkpath(native(QStringLiteral("my tools"))));
    const QString program = native(QStringLiteral("my tools/start me"));
    standIn(program);
    processes.StartProgram(DosPath(program));
    ASSERT_TRUE(waitForFile(program + QStringLiteral(".txt")));
    // Started without arguments, so the folder is the only line.
    EXPECT_EQ(readBytes(program + QStringLiteral(".txt")),
              native(QStringLiteral("my tools")).toStdString() + "\n");

    // Without this, the wait below would be satisfied by the first run's file.
    QFile::remove(program + QStringLiteral(".txt"));
    // No shell: the blank stays in the program's name and the quotes keep one argument.
    processes.StartCommandLine("\"" + DosPath(program) + "\" --flag \"two words\"");
    ASSERT_TRUE(waitForFile(program + QStringLiteral(".txt")));
    EXPECT_EQ(readBytes(program + QStringLiteral(".txt")),
              native(QStringLiteral("my tools")).toStdString() + "\n--flag\ntwo words\n");
}

TEST_F(SystemProcessesTest, AWindowsProgramRunsThroughWineAndWithoutItIsRefused) {
    // Kept to be put back at the end, since qputenv changes the whole test process.
    const QByteArray path = qgetenv("PATH");
    const QString tools = native(QStringLiteral("tools"));
    ASSERT_TRUE(QDir().mkpath(tools));
    standIn(tools + QStringLiteral("/wine"));
    const QString game = native(QStringLiteral("game.exe"));
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    writeBytes(game, std::string("MZ\x90\0 image", 9));
    writeBytes(native(QStringLiteral("notes.txt")), "no program");

    qputenv("PATH", tools.toLocal8Bit() + ':' + path);
    processes.StartCommandLine(DosPath(game) + " +connect 127.0.0.1:27960");
    ASSERT_TRUE(waitForFile(tools + QStringLiteral("/wine.txt")));
    // The working folder is the game's, not wine's, and the game's native path comes ahead of its
    // own arguments.
    EXPECT_EQ(readBytes(tools + QStringLiteral("/wine.txt")), root.path().toStdString() + "\n" +
                                                                  game.toStdString() +
                                                                  "\n+connect\n127.0.0.1:27960\n");

    // A folder that does not exist is now the entire search path, so neither wine nor any other
    // program can be found by name.
    qputenv("PATH", native(QStringLiteral("nothing")).toLocal8Bit());
    struct Case {
        const char* what;
        std::function<void()> start;
        int number;
    };
    // Each way to fail has its own number: notes.txt exists but is not a program, which is told
    // apart from a file that is missing, and a line of blanks is a wrong call, not a missing file.
    const Case cases[] = {
        {"no wine", [&] { processes.StartProgram(DosPath(game)); }, ErrNo::NeedsWine},
        {"no wine, command line", [&] { processes.StartCommandLine(DosPath(game) + " +x"); },
         ErrNo::NeedsWine},
        {"no program",
         [&] { processes.StartProgram(DosPath(native(QStringLiteral("notes.txt")))); },
         ErrNo::PermissionDenied},
        {"missing", [&] { processes.StartProgram(DosPath(native(QStringLiteral("gone")))); },
         ErrNo::FileNotFound},
        {"missing on the search path", [&] { processes.StartCommandLine("no-such-program -x"); },
         ErrNo::FileNotFound},
        {"empty line", [&] { processes.StartCommandLine("  "); }, ErrNo::InvalidCall},
    };
    // A start that returns without throwing is a failure too, but the loop goes on, so one run
    // reports every wrong case.
    for (const Case& c : cases) {
        try {
            c.start();
            ADD_FAILURE() << c.what << ": started";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.number(), c.number) << c.what << ": " << error.description();
        }
    }
    qputenv("PATH", path);
}
