// The whole run against a real HTTP/1.0 server: Python's http.server on loopback.
#include "core/SettingKeys.h"
#include "tests/TestSupport.h"
#include "tests/updater/UpdateRunFixture.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
const QString kAddress = QStringLiteral("127.0.61.3");

// Runs the server as a child process, so it answers while the test thread is blocked inside the
// run.
class PythonServer {
public:
    // Serves root; false when python3 is missing or the server does not come up.
    bool start(const QString& root) {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            return false;
        // Port 0 lets the system choose. The probe has to be closed before Python starts, or
        // Python could not bind the same port.
        QTcpServer probe; // a free port for the server
        if (!probe.listen(QHostAddress(kAddress), 0))
            return false;
        port_ = probe.serverPort();
        probe.close();
        process_.setProgram(python);
        process_.setArguments({QStringLiteral("-u"), QStringLiteral("-m"),
                               QStringLiteral("http.server"), QStringLiteral("--bind"), kAddress,
                               QString::number(port_), QStringLiteral("--directory"), root,
                               QStringLiteral("--protocol"), QStringLiteral("HTTP/1.0")});
        process_.start();
        if (!process_.waitForStarted(10000))
            return false;
        // A started process is not yet a listening one, so connections are tried until one
        // succeeds. Each try waits up to 100 ms and then pauses 50 ms, which gives up after about
        // 15 seconds. No request is sent, so these tries add no GET line to the log.
        for (int attempt = 0; attempt < 100; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress(kAddress), port_);
            if (socket.waitForConnected(100))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    ~PythonServer() {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }
    std::string server() const { return kAddress.toStdString() + ":" + std::to_string(port_); }
    // The request lines of the log, as far as it has come.
    std::vector<std::string> requests() {
        // Reading drains the pipe, so the text is gathered in log_ and searched from its start on
        // each call; a later call returns the earlier requests too.
        log_ += process_.readAllStandardError().toStdString();
        std::vector<std::string> lines;
        // at stands on the opening quote. For "GET /a HTTP/1.0" with at = 0 the closing quote is
        // at 16, so 16 - 0 - 1 = 15 characters are taken, without the quotes.
        for (size_t at = log_.find("\"GET "); at != std::string::npos;
             at = log_.find("\"GET ", at + 1))
            lines.push_back(log_.substr(at + 1, log_.find('"', at + 1) - at - 1));
        return lines;
    }

private:
    QProcess process_;
    quint16 port_ = 0;
    std::string log_;
};

class PythonServerTest : public UpdateRunFixture {};
} // namespace

TEST_F(PythonServerTest, SignedListBringsExactlyTheNewerFiles) {
    QTemporaryDir web;
    ASSERT_TRUE(web.isValid());
    ASSERT_TRUE(QDir(web.path()).mkpath(QStringLiteral("updates")));
    const QString updates = web.path() + QStringLiteral("/updates/");

    // i * 131 alone would repeat every 256 bytes; mixing in i >> 9 changes the pattern every 512,
    // so a lost or swapped block is likely to show.
    std::string browser(300000, '\0');
    for (size_t i = 0; i < browser.size(); ++i)
        browser[i] = char((i * 131) ^ (i >> 9));
    const std::string games = "[Games]\r\nCount=1\r\n";
    // Against the versions stored below, FragWatch.exe is newer (3 over 2) and Playdeck.exe is
    // equal (2 and 2). The launcher's served bytes differ from the installed ones, so a needless
    // download would be noticed.
    const std::string list =
        withSerial(line("FragWatch.exe", "3", "Server browser", browser) +
                   line("Games.ini", "101", "Games list", games) +
                   line("Playdeck.exe", "2", "Game launcher", "a newer launcher"));
    writeBytes(updates + QStringLiteral("updates.txt"), list);
    // The signature covers the exact bytes of the list, serial included, so any change to the list
    // must come before this line.
    writeBytes(updates + QStringLiteral("updates.txt.sig"), sign(list, secretKey));
    writeBytes(updates + QStringLiteral("FragWatch.exe"), browser);
    writeBytes(updates + QStringLiteral("Games.ini"), games);
    writeBytes(updates + QStringLiteral("Playdeck.exe"), "a newer launcher");

    // Declared after web, so it is destroyed first: the server stops before its folder is removed.
    PythonServer server;
    if (!server.start(web.path()))
        GTEST_SKIP() << "needs python3 with http.server (scripts/setup installs it)";

    installLauncher();
    const std::string launcher = readBytes(path(QStringLiteral("Playdeck.exe")));
    writeBytes(path(QStringLiteral("FragWatch.exe")), "browser 2");
    WriteSetting(Setting::kBrowserVersion, "2");
    WriteSetting(Setting::kLauncherVersion, "2");
    WriteSetting(Setting::kUpdateServer, server.server());

    // Names under .invalid never resolve, so the run can reach the server only through the stored
    // kUpdateServer setting.
    mUpdate run(options("updates.invalid"));
    run.Main();

    EXPECT_TRUE(dialogs.messages.empty())
        << (dialogs.messages.empty() ? "" : dialogs.messages[0].text);
    EXPECT_TRUE(readBytes(path(QStringLiteral("FragWatch.exe"))) == browser);
    EXPECT_EQ(readBytes(path(QStringLiteral("Games.ini"))), games);
    EXPECT_EQ(readBytes(path(QStringLiteral("Playdeck.exe"))), launcher);
    EXPECT_EQ(StoredSetting(Setting::kFileVersions, "FragWatch.exe"), "3");
    // The list says 101 for this file, but 1 is what gets stored.
    EXPECT_EQ(StoredSetting(Setting::kFileVersions, "Games.ini"), "1");
    EXPECT_EQ(StoredSetting(Setting::kLauncherVersion), "2");
    EXPECT_TRUE(launcherStarted());
    // Both content and order count: the list, its signature, then the files in list order, with no
    // request for Playdeck.exe.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"GET /updates/updates.txt HTTP/1.0",
                                                           "GET /updates/updates.txt.sig HTTP/1.0",
                                                           "GET /updates/FragWatch.exe HTTP/1.0",
                                                           "GET /updates/Games.ini HTTP/1.0"}));
    const QStringList left = QDir(suite.path()).entryList(QDir::Files);
    EXPECT_EQ(left.filter(QStringLiteral("tmp")).size(), 0)
        << left.join(QLatin1Char(' ')).toStdString();
}
