/*
 * Runs one c_HTTPDownload at a time against a ScriptedPeer in the same process and checks how it
 * ends: iStatus, the text in sStatus and the files left in the folder. iStatus is 1 while the
 * download runs, 2 after a time-out, 3 after a failure and 4 once the file is in place. SetUp puts
 * an old file.bin into a fresh folder, so each test can tell a replaced file from an untouched
 * one. Peer and download share the test's thread, so a test must let events run, mostly through
 * waitWhileBusy, before it looks at the result.
 */
#include "updater/c_HTTPDownload.h"

#include "core/platform/DosPath.h"
#include "core/platform/PlatformError.h"
#include "tests/ManualClock.h"
#include "tests/TestSupport.h"
#include "tests/updater/ScriptedPeer.h"
#include "tests/updater/UpdaterTestSupport.h"
#include "updater/UpdateCrypto.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString kAddress = QStringLiteral("127.0.61.1");
const std::string kOld = "old contents";

class HTTPDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The old contents are what a failed download must leave behind.
        writeBytes(path("file.bin"), kOld);
    }
    QString path(const QString& name) const { return folder.path() + QLatin1Char('/') + name; }
    std::string dosFolder() const { return DosPath(folder.path()); }
    // Hidden files are listed too, so a temporary file cannot be missed because of its name.
    // Folders are left out.
    std::vector<QString> entries() const {
        const QStringList list = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        return {list.begin(), list.end()};
    }

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
};
} // namespace

TEST_F(HTTPDownloadTest, OneArrivalSendsTheBareRequestAndCompletes) {
    ScriptedPeer peer(kAddress, [](const std::string&) {
        return ScriptedPeer::Reply{{{0, "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello"}}};
    });
    c_HTTPDownload download(dosFolder());
    // The log has to be connected before DownLoadFile, or the first text, "Connecting", would be
    // missed.
    StatusLog log(download);
    download.DownLoadFile("file.bin", peer.Server(), "/updates/");
    waitWhileBusy(download);

    ASSERT_EQ(peer.requests.size(), 1u);
    // The request is the bare line and a blank line, with no Host or other header.
    EXPECT_EQ(peer.requests[0], "GET /updates/file.bin HTTP/1.0\r\n\r\n");
    EXPECT_EQ(download.iStatus, 4);
    // The log skips a text equal to the one before it, so this is the order of distinct texts and
    // not the number of signals.
    EXPECT_EQ(log.texts,
              (std::vector<std::string>{"Connecting", "5 Total file size.", "5 Downloaded out of 5",
                                        "Writing buffer to file.", "Download Completed"}));
    EXPECT_EQ(readBytes(path("file.bin")), "hello");
    EXPECT_EQ(download.lTotalSize, 5);
    EXPECT_EQ(download.lDownloaded, 5);
    EXPECT_EQ(download.LFileSize, 5);
    EXPECT_EQ(entries(), std::vector<QString>{QStringLiteral("file.bin")}); // no temporary left
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(HTTPDownloadTest, BodiesArrivingInPiecesAreWrittenWhole) {
    // The factor 7 is odd, so the first 256 bytes already take every value, zero included, and
    // text handling anywhere on the way would show. The term i / 1000 shifts the pattern as it
    // goes on: byte 0 is 0, byte 1000 is 7001 modulo 256 = 89. Pieces of 100000 bytes put in the
    // wrong order would not match.
    std::string big(250000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 1000);
    struct Case {
        const char* what;
        std::vector<ScriptedPeer::Step> steps;
        std::string body;
    };
    // The header name is in lower case on purpose: Content-Length must be found whatever its case.
    const std::string head = "HTTP/1.0 200 OK\r\ncontent-length: 5\r\n\r\n";
    const std::string bigHead = "HTTP/1.0 200 OK\r\nContent-Length: 250000\r\n\r\n";
    // The pauses of 60 ms make the steps arrive apart. In the second case the cut after 20
    // characters falls behind the 17 of the status line, so the first piece ends in "con" and the
    // header is whole only with the next one. That piece also brings "he", so the body starts in
    // the same arrival that ends the headers.
    const Case cases[] = {
        {"split after the headers", {{0, head}, {60, "hello"}}, "hello"},
        {"split inside the headers",
         {{0, head.substr(0, 20)}, {60, head.substr(20) + "he"}, {60, "llo"}},
         "hello"},
        {"pieces of 100000 bytes",
         {{0, bigHead + big.substr(0, 100000)},
          {60, big.substr(100000, 100000)},
          {60, big.substr(200000)}},
         big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before has replaced the file, so the old contents are put back.
        writeBytes(path("file.bin"), kOld);
        ScriptedPeer peer(kAddress,
                          [&c](const std::string&) { return ScriptedPeer::Reply{c.steps}; });
        c_HTTPDownload download(dosFolder());
        // With a checksum set, status 4 also proves that the pieces were hashed in order.
        download.sExpectedSHA256 = UpdateCrypto::Sha256Hex(c.body);
        download.DownLoadFile("file.bin", peer.Server(), "/updates/");
        waitWhileBusy(download);
        EXPECT_EQ(download.iStatus, 4) << download.sStatus;
        // Compared inside EXPECT_TRUE so that a failure does not print 250000 bytes.
        EXPECT_TRUE(readBytes(path("file.bin")) == c.body);
        EXPECT_EQ(entries().size(), 1u);
    }
}

TEST_F(HTTPDownloadTest, AnswersThatMustNotReplaceTheFile) {
    const std::string body = "hello";
    struct Case {
        const char* what;
        ScriptedPeer::Reply reply;
        std::string status; // start of sStatus
        std::string sha256 = {};
    };
    // Each answer breaks one rule. A "5x" must not be read as 5, and a redirect is not followed.
    // In "data after completion" all 5 bytes arrive first and the rest 80 ms later: the download
    // must not have replaced the file by then, as it waits for the server to close. The "hellO" of
    // the last case has the right length, so only the checksum can tell it from "hello".
    const Case cases[] = {
        {"status 400",
         {{{0, ScriptedPeer::Answer("bad", "400 Bad Request")}}},
         "File not found on server."},
        {"status 404",
         {{{0, ScriptedPeer::Answer("<html>gone</html>", "404 Not Found")}}},
         "Server answered: HTTP/1.0 404 Not Found"},
        {"status 500 without length",
         {{{0, ScriptedPeer::Answer("oops", "500 Oops", false)}}},
         "Server answered: HTTP/1.0 500 Oops"},
        {"redirect", {{{0, ScriptedPeer::Answer("", "302 Found")}}}, "Server answered:"},
        {"bad Content-Length",
         {{{0, "HTTP/1.0 200 OK\r\nContent-Length: 5x\r\n\r\nhello"}}},
         "The server announced a bad file size: 5x"},
        {"more bytes than announced",
         {{{0, "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nhello"}}},
         "The server sent more than the 3 bytes it announced."},
        {"data after completion",
         {{{0, ScriptedPeer::Answer(body)}, {80, "trailing"}}},
         "The server sent more than the 5 bytes it announced."},
        {"not HTTP", {{{0, "SSH-2.0-OpenSSH\r\n\r\nhello"}}}, "Server answered: SSH-2.0-OpenSSH"},
        {"tampered file",
         {{{0, ScriptedPeer::Answer("hellO")}}},
         "The file file.bin does not match its checksum",
         UpdateCrypto::Sha256Hex(body)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPeer peer(kAddress, [&c](const std::string&) { return c.reply; });
        c_HTTPDownload download(dosFolder());
        download.sExpectedSHA256 = c.sha256;
        download.DownLoadFile("file.bin", peer.Server(), "/updates/");
        waitWhileBusy(download);
        EXPECT_EQ(download.iStatus, 3);
        EXPECT_EQ(download.sStatus.substr(0, c.status.size()), c.status) << download.sStatus;
        runEventsFor(150); // whatever the peer still sends changes nothing
        EXPECT_EQ(download.iStatus, 3);
        // A refused answer leaves neither its body in the target nor a temporary file beside it.
        EXPECT_EQ(readBytes(path("file.bin")), kOld);
        EXPECT_EQ(entries(), std::vector<QString>{QStringLiteral("file.bin")});
    }
    // These failures are told through sStatus alone; the download itself opens no dialog.
    EXPECT_TRUE(dialogs.messages.empty());
}

// Content-Length: 0 followed by the close is a complete download, and the old contents have to
// give way to an empty file. Zero bytes must not be confused with no answer or with an unknown
// size.
TEST_F(HTTPDownloadTest, AnEmptyFileIsAFileToo) {
    ScriptedPeer peer(kAddress, [](const std::string&) {
        return ScriptedPeer::Reply{{{0, ScriptedPeer::Answer("")}}};
    });
    c_HTTPDownload download(dosFolder());
    // The checksum of no bytes, so the check runs for an empty file as well.
    download.sExpectedSHA256 = UpdateCrypto::Sha256Hex("");
    download.DownLoadFile("file.bin", peer.Server(), "/updates/");
    waitWhileBusy(download);
    EXPECT_EQ(download.iStatus, 4) << download.sStatus;
    EXPECT_TRUE(QFile::exists(path("file.bin")));
    EXPECT_EQ(readBytes(path("file.bin")), "");
}

TEST_F(HTTPDownloadTest, SilenceTimesOutAndLeavesTheFile) {
    struct Case {
        const char* what;
        ScriptedPeer::Reply reply;
    };
    // The first three keep the connection open. In the third the whole body is there, yet the
    // download does not complete, since it waits for the close. The last one does close, but
    // without a Content-Length there is no size to hold the body against, so it ends in the
    // time-out and not as completed.
    const Case cases[] = {
        {"nothing at all", {{}, false}},
        {"headers only", {{{0, "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhe"}}, false}},
        {"body but no close", {{{0, ScriptedPeer::Answer("hello")}}, false}},
        {"no Content-Length", {{{0, ScriptedPeer::Answer("hello", "200 OK", false)}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPeer peer(kAddress, [&c](const std::string&) { return c.reply; });
        // The second argument is how long the server may be silent, in milliseconds; 300 keeps the
        // test short.
        c_HTTPDownload download(dosFolder(), 300);
        download.DownLoadFile("file.bin", peer.Server(), "/updates/");
        waitWhileBusy(download);
        EXPECT_EQ(download.iStatus, 2);
        EXPECT_EQ(download.sStatus, "Download Timed out");
        EXPECT_EQ(readBytes(path("file.bin")), kOld);
        EXPECT_EQ(entries(), std::vector<QString>{QStringLiteral("file.bin")});
    }
}

TEST_F(HTTPDownloadTest, ADeadlineEndsADownloadHoweverSteadilyItComes) {
    // A byte every few milliseconds towards a size it never reaches.
    ScriptedPeer peer(kAddress, [](const std::string&) {
        // 5000 bytes of the announced 100000, each 3 ms after the one before, take at least 15 s,
        // so the peer does not run dry before the deadline is reached.
        ScriptedPeer::Reply reply{{{0, "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n"}},
                                  false};
        for (int i = 0; i < 5000; ++i)
            reply.steps.push_back({3, "x"});
        return reply;
    });
    ManualClock clock;
    c_HTTPDownload download(dosFolder(), 10000, clock);
    // The deadline is a point in time on the download's own clock, in nanoseconds, and not a
    // duration: now plus 30 s.
    download.lDeadlineNs = clock.NowNs() + 30000 * Clock::kNsPerMs;
    download.DownLoadFile("file.bin", peer.Server(), "/updates/");
    // Every arrival moves time on by 4 s, well inside the 10 s the server may be silent.
    int advances = 0;
    int32_t seen = 0;
    // Measured in real time, because the manual clock stands still when nothing arrives; it ends
    // the test if the deadline does not work.
    const QDeadlineTimer limit(60000);
    while (download.iStatus == 1 && !limit.hasExpired()) {
        runEventsFor(5);
        // Time moves only after lDownloaded has grown, and by one step even if several bytes came
        // in since the last look. The silence between two arrivals thus stays near 4 s on the
        // manual clock and cannot reach the 10 s time-out, which leaves the deadline as the one
        // thing that can end the download.
        if (download.lDownloaded > seen) {
            seen = download.lDownloaded;
            ++advances;
            clock.AdvanceMs(4000);
        }
    }
    EXPECT_EQ(download.iStatus, 2);
    // Silence ends in status 2 as well; this flag and the text tell the two apart.
    EXPECT_TRUE(download.bPastDeadline);
    EXPECT_EQ(download.sStatus, "Download took too long");
    // After seven steps 28 s have passed, still inside the limit.
    EXPECT_EQ(advances, 8); // 32 s: the first step past 30
    EXPECT_EQ(readBytes(path("file.bin")), kOld);
    EXPECT_EQ(entries(), std::vector<QString>{QStringLiteral("file.bin")});
}

TEST_F(HTTPDownloadTest, AnEarlyCloseFailsAtOnce) {
    struct Case {
        const char* what;
        ScriptedPeer::Reply reply;
        std::string status;
    };
    // The message counts body bytes only: with "he" it says 2 of 5, with the headers alone 0 of 5.
    // The last case has no steps, so the peer closes right after the request, and there is no
    // announced size to name.
    const Case cases[] = {
        {"part of the body",
         {{{0, "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhe"}}},
         "The server closed the connection after 2 of the 5 bytes it announced."},
        {"headers only",
         {{{0, "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n"}}},
         "The server closed the connection after 0 of the 5 bytes it announced."},
        {"nothing at all", {{}}, "The server closed the connection without an answer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPeer peer(kAddress, [&c](const std::string&) { return c.reply; });
        // A time-out far beyond the wait below: only the close can end the download.
        c_HTTPDownload download(dosFolder(), 600000);
        download.DownLoadFile("file.bin", peer.Server(), "/updates/");
        waitWhileBusy(download);
        // A close ahead of the announced size is a failure, 3, and not a time-out, 2, because
        // nothing more can come.
        EXPECT_EQ(download.iStatus, 3);
        EXPECT_EQ(download.sStatus, c.status);
        EXPECT_EQ(readBytes(path("file.bin")), kOld);
        EXPECT_EQ(entries(), std::vector<QString>{QStringLiteral("file.bin")});
    }
}

TEST_F(HTTPDownloadTest, AnnouncedSizesAboveTheLimitAreRefused) {
    // 11 is the first size above the limit of 10. 99999999999 does not fit into 32 bits, so it
    // must be judged before it is narrowed, or it could wrap round to another size; the message
    // has to show it in full.
    const std::string cases[] = {"11", "99999999999"};
    for (const std::string& length : cases) {
        SCOPED_TRACE(length);
        ScriptedPeer peer(kAddress, [&length](const std::string&) {
            // Just 5 bytes are sent, which is within the limit, so the refusal can only come from
            // the announced size.
            return ScriptedPeer::Reply{
                {{0, "HTTP/1.0 200 OK\r\nContent-Length: " + length + "\r\n\r\nhello"}}};
        });
        c_HTTPDownload download(dosFolder());
        // The limit has to be set before DownLoadFile starts the request.
        download.lMaxSize = 10;
        download.DownLoadFile("file.bin", peer.Server(), "/updates/");
        waitWhileBusy(download);
        EXPECT_EQ(download.iStatus, 3);
        EXPECT_EQ(download.sStatus,
                  "The file is " + length + " bytes, more than the 10 bytes a download may have.");
        EXPECT_EQ(readBytes(path("file.bin")), kOld);
        EXPECT_EQ(entries(), std::vector<QString>{QStringLiteral("file.bin")});
    }
}

TEST_F(HTTPDownloadTest, RefusedConnectionFailsAtOnce) {
    QTcpServer closed; // a free port with nobody listening on it
    ASSERT_TRUE(closed.listen(QHostAddress(kAddress), 0));
    const quint16 port = closed.serverPort();
    // Closing gives the port back, so a connection to it is refused at once instead of going
    // unanswered.
    closed.close();

    c_HTTPDownload download(dosFolder()); // the full time-out: a wait would end in status 2
    // A refused connection is thrown out of DownLoadFile itself, so there is nothing to wait for;
    // iStatus and sStatus are set all the same, for callers that look there.
    EXPECT_THROW(download.DownLoadFile(
                     "file.bin", kAddress.toStdString() + ":" + std::to_string(port), "/updates/"),
                 PlatformError);
    EXPECT_EQ(download.iStatus, 3);
    EXPECT_EQ(download.sStatus.rfind("Could not reach the server: ", 0), 0u) << download.sStatus;
    EXPECT_EQ(readBytes(path("file.bin")), kOld);

    // "port" is no number. The outcome is the same as for a refused connection: an exception and
    // status 3.
    c_HTTPDownload badAddress(dosFolder());
    EXPECT_THROW(badAddress.DownLoadFile("file.bin", "host:port", "/updates/"), PlatformError);
    EXPECT_EQ(badAddress.iStatus, 3);
}

TEST_F(HTTPDownloadTest, ATargetThatCannotBeReplacedIsAFailure) {
    // A folder in the target's place cannot be replaced by a file.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("busy.bin/inside")));
    ScriptedPeer peer(kAddress, [](const std::string&) {
        return ScriptedPeer::Reply{{{0, ScriptedPeer::Answer("hello")}}};
    });
    c_HTTPDownload download(dosFolder());
    download.DownLoadFile("busy.bin", peer.Server(), "/updates/");
    waitWhileBusy(download);
    EXPECT_EQ(download.iStatus, 3);
    // Only the start is compared, as the reason after the colon depends on the system.
    EXPECT_EQ(download.sStatus.rfind("Could not replace busy.bin: ", 0), 0u) << download.sStatus;
    EXPECT_TRUE(QDir(path("busy.bin/inside")).exists());
    // The temporary file is named "tmp" plus the target's name, and it has to go even when the
    // last step, the replacement, fails.
    EXPECT_FALSE(QFile::exists(path("tmpbusy.bin")));
}

TEST_F(HTTPDownloadTest, AStaleTemporaryFileIsRemovedFirst) {
    // The stale text is longer than the new body: writing "hello" over it without clearing it
    // first would leave "hello stale stale".
    writeBytes(path("tmpfile.bin"), "stale stale stale");
    ScriptedPeer peer(kAddress, [](const std::string&) {
        return ScriptedPeer::Reply{{{0, ScriptedPeer::Answer("hello")}}};
    });
    c_HTTPDownload download(dosFolder());
    download.DownLoadFile("file.bin", peer.Server(), "/updates/");
    waitWhileBusy(download);
    EXPECT_EQ(download.iStatus, 4);
    EXPECT_EQ(readBytes(path("file.bin")), "hello");
    EXPECT_FALSE(QFile::exists(path("tmpfile.bin")));
}

TEST_F(HTTPDownloadTest, GetHTTPInfoSelectors) {
    const std::string data = "HTTP/1.0 200 OK\r\n"
                             "Accept-Ranges: bytes\r\n"
                             "Cache-Control: no-cache\r\n"
                             "Connection: close\r\n"
                             "Content-Type: text/plain\r\n"
                             "Content-Length: 5\r\n"
                             "Date: Sun, 13 Dec 2026 19:00:00 GMT\r\n"
                             "Expires: 0\r\n"
                             "Location: /x\r\n"
                             "Server: test\r\n"
                             "MicrosoftOfficeWebServer: 5.0_Pub\r\n"
                             "MIME-Version: 1.0\r\n"
                             "P3P: CP=none\r\n"
                             "RemoteHost: h\r\n"
                             "Set-Cookie: a=b\r\n"
                             "\r\n"
                             "hello";
    // Placed by selector and not in the order of the headers: Server, for one, is number 14. From
    // 15 on come the status number, the body and the status line.
    const std::vector<std::string> expected = {"bytes",
                                               "no-cache",
                                               "close",
                                               "text/plain",
                                               "5",
                                               "Sun, 13 Dec 2026 19:00:00 GMT",
                                               "0",
                                               "1.0",
                                               "/x",
                                               "5.0_Pub",
                                               "1.0",
                                               "CP=none",
                                               "h",
                                               "a=b",
                                               "test",
                                               "200",
                                               "hello",
                                               "HTTP/1.0 200 OK",
                                               "HTTP/1.0 200 OK"};
    c_HTTPDownload download(dosFolder());
    // The last round, 18, asks for -1 instead, which gives the status line just as 17 does.
    for (int32_t selector = 0; selector <= 18; ++selector) {
        const int32_t asked = selector == 18 ? -1 : selector;
        EXPECT_EQ(download.GetHTTPInfo(data, asked), expected[size_t(selector)]) << asked;
    }
    // A name is found wherever it stands, also inside a longer one.
    EXPECT_EQ(download.GetHTTPInfo("HTTP/1.0 200 OK\r\nX-Server: a\r\nServer: b\r\n", 14), "a");
    // A status line that breaks off right after the number gives "0" and not 200.
    EXPECT_EQ(download.GetHTTPInfo("HTTP/1.0 200", 15), "0");
    // Without the blank line that ends the headers there is no body yet, so the result is empty.
    EXPECT_EQ(download.GetHTTPInfo("HTTP/1.0 200 OK\r\n", 16), "");
    // Selector 6 is Expires, which this data lacks. A missing header gives an empty text and no
    // dialog, as the next check confirms.
    EXPECT_EQ(download.GetHTTPInfo("HTTP/1.0 200 OK\r\nDate: x\r\n", 6), "");
    EXPECT_TRUE(dialogs.messages.empty());

    // A header whose line has not ended yet cannot be read.
    EXPECT_EQ(download.GetHTTPInfo("HTTP/1.0 200 OK\r\nServer: te", 14), "");
    // Unlike a missing header, one that is cut off raises an error inside GetHTTPInfo, which
    // catches it, shows this one dialog and returns an empty text.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The error's text is followed by a semicolon and its number, 5.
    EXPECT_EQ(dialogs.messages[0].text,
              "Error occurred in GetHTTPInfo function\r\nInvalid procedure call or argument;5");
    EXPECT_EQ(dialogs.messages[0].title, "HTTPParse");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Critical);
}
