// A running FragWatch asked to end from outside (kill, a closed terminal, Ctrl+C, the end
// of the desktop session) keeps its state as "&Exit" does: the next start shows the same
// rows and selection.
#include "tests/browser/BrowserFixture.h"

#include <QProcess>
#include <QStandardPaths>

#include <csignal>

using namespace browsertest;

namespace {
// A process that reports in lines on standard output.
class Reporting {
public:
    explicit Reporting(const QString& program) { process.setProgram(program); }
    // A failed ASSERT returns from the test in the middle, so the child may still be running here.
    // It is killed and given up to five seconds to go, which keeps it from outliving the test.
    ~Reporting() {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(5000);
    }
    // Lets events run until a whole line starting with prefix has come; its rest.
    std::optional<std::string> WaitForLine(const std::string& prefix, int ms = 30000) {
        // Stays empty when the time runs out or the process ends without such a line, so callers
        // test the result before using it.
        std::optional<std::string> found;
        (void)QTest::qWaitFor(
            [&] {
                output += process.readAllStandardOutput().toStdString();
                // The scan starts at the beginning of all output so far, so a line that came
                // during an earlier wait is still found, and the first match wins. Text after the
                // last line break is left for a later pass.
                for (size_t at = 0, end; (end = output.find('\n', at)) != std::string::npos;
                     at = end + 1)
                    if (output.compare(at, prefix.size(), prefix) == 0) {
                        found = output.substr(at + prefix.size(), end - at - prefix.size());
                        return true;
                    }
                // An ended process stops the wait early. Its output is read above first, so a last
                // line is not lost.
                return process.state() == QProcess::NotRunning;
            },
            ms);
        return found;
    }
    bool WaitForEnd(int ms = 30000) {
        return QTest::qWaitFor([this] { return process.state() == QProcess::NotRunning; }, ms);
    }

    QProcess process;
    // Everything read so far. Nothing is removed from it, since ParseSeen() and the failure
    // messages need the earlier lines too.
    std::string output;
};

// What the player saw when the refresh was done.
struct Seen {
    std::vector<std::string> rows;
    int selected = -1;
};

// Takes the whole lines and skips those with other beginnings. "selected 4" gives 4, the text from
// position 9; without such a line the selection stays -1.
Seen ParseSeen(const std::string& output) {
    Seen seen;
    size_t at = 0;
    for (size_t end; (end = output.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = output.substr(at, end - at);
        if (line.starts_with("row "))
            seen.rows.push_back(line.substr(4));
        else if (line.starts_with("selected "))
            seen.selected = std::stoi(line.substr(9));
    }
    return seen;
}

// A virtual screen of its own, on a display number it picks.
class VirtualScreen {
public:
    // False when Xvfb is not installed or reports no display within 20 seconds; the caller then
    // skips its case.
    bool Start() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        process_.setProgram(QStringLiteral("/bin/sh"));
        // The shell gets the program's path as $0, so it needs no quoting of its own. With exec,
        // Xvfb takes the shell's place, and terminate() reaches it directly. "-displayfd 1" makes
        // it write the chosen number to standard output: "99" and a line break become ":99".
        process_.setArguments({QStringLiteral("-c"),
                               QStringLiteral("exec \"$0\" -displayfd 1 -screen 0 1024x768x24 "
                                              "-nolisten tcp -noreset"),
                               xvfb});
        process_.start();
        if (!process_.waitForReadyRead(20000))
            return false;
        display_ = QStringLiteral(":") + QString::fromLatin1(process_.readLine()).trimmed();
        return display_.size() > 1;
    }
    ~VirtualScreen() {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
    const QString& Display() const { return display_; }

private:
    QProcess process_;
    QString display_;
};
} // namespace

TEST_F(BrowserTest, EndRequestsFromOutsideKeepTheStateAsExitDoes) {
    std::vector<std::string> replies;
    for (int i = 0; i < 7; ++i)
        replies.push_back(
            Reply("Server " + std::to_string(i), kCtf, "baseoa", {"p" + std::to_string(i)}));
    StartNetwork("127.0.7.40", replies);

    struct Way {
        const char* what;
        int signal; // 0: the desktop session ends
        int row;
    };
    // Neighbouring rounds use different rows, so a selection left by the round before cannot pass
    // for the one just saved.
    for (const Way& way : {Way{"SIGTERM", SIGTERM, 4}, Way{"SIGHUP", SIGHUP, 2},
                           Way{"SIGINT", SIGINT, 5}, Way{"session end", 0, 3}}) {
        SCOPED_TRACE(way.what);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Declared before the browser, screen first: destruction runs backwards, so the browser
        // goes before the session manager and the display it is connected to.
        std::unique_ptr<VirtualScreen> screen;
        std::unique_ptr<Reporting> manager;
        if (way.signal == 0) {
#ifdef SESSION_MANAGER_TOOL
            screen = std::make_unique<VirtualScreen>();
            if (!screen->Start()) {
                std::printf(
                    "[  SKIPPED ] the session end needs Xvfb (scripts/setup installs it)\n");
                // Leaves out this round only. GTEST_SKIP would return from the test and mark it
                // skipped although the signals were checked.
                continue;
            }
            manager = std::make_unique<Reporting>(QStringLiteral(SESSION_MANAGER_TOOL));
            manager->process.start();
            const std::optional<std::string> address = manager->WaitForLine("SESSION_MANAGER=");
            ASSERT_TRUE(address) << manager->output;
            environment.insert(QStringLiteral("SESSION_MANAGER"), QString::fromStdString(*address));
            environment.insert(QStringLiteral("DISPLAY"), screen->Display());
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
#else
            std::printf(
                "[  SKIPPED ] the session end needs libsm-dev (scripts/setup installs it)\n");
            continue;
#endif
        }
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        WriteSetting(Setting::kSelectedLine, "0");

        Reporting browser(QStringLiteral(FRAGWATCH_DRIVER));
        browser.process.setProcessEnvironment(environment);
        browser.process.setArguments({folder.path(), QString::number(way.row)});
        browser.process.start();
        ASSERT_TRUE(browser.WaitForLine("ready")) << browser.output;
        // "ready" has been read, so the output already holds the rows and the selection reported
        // before it.
        const Seen seen = ParseSeen(browser.output);
        ASSERT_EQ(seen.rows.size(), replies.size());
        ASSERT_EQ(seen.selected, way.row);

        if (way.signal != 0) {
            ASSERT_TRUE(sendSignal(browser.process, way.signal));
        } else {
            // The shutdown waits until a client has registered, since before that the manager
            // would have nobody to ask.
            ASSERT_TRUE(manager->WaitForLine("registered")) << manager->output;
            manager->process.write("shutdown\n");
        }
        // Ended by the request alone: the session manager never says "die".
        ASSERT_TRUE(browser.WaitForEnd()) << browser.output;
        if (way.signal != 0) {
            // It ends as the signal ends a process, so whoever sent it sees why.
            EXPECT_EQ(browser.process.exitStatus(), QProcess::CrashExit);
            // On Unix, QProcess reports a death by signal as CrashExit with the signal's number as
            // exit code, here 15 for SIGTERM. A plain exit(15) would be a NormalExit and fail
            // above.
            EXPECT_EQ(browser.process.exitCode(), way.signal);
        } else {
            EXPECT_EQ(browser.process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(browser.process.exitCode(), 0);
            EXPECT_TRUE(manager->WaitForLine("save-done 1")) << manager->output;
        }

        // The next start.
        appPath = DosPath(folder.path());
        Open();
        std::vector<std::string> rows;
        for (int32_t i = 0; i < servers().LineCount(); ++i)
            rows.push_back(servers().Line(i));
        EXPECT_EQ(rows, seen.rows);
        EXPECT_EQ(servers().LineSelectedNum(), way.row);
        const int16_t server = lists().SelectedServer();
        ASSERT_GE(server, 0);
        // rfind() from position 0 is a test for a prefix. It ties the selected line to the server
        // behind it, which the row number alone would not show.
        EXPECT_EQ(servers().LineSelectedText().rfind(
                      Q3::ToSavedRow(query->Q3Net().Server(server))[Q3::pName], 0),
                  0u);
        // The window belongs to the fixture and would outlive the folder, which is deleted at the
        // end of this round. It has to go first, and the next round opens a new one.
        query.reset();
    }
}
