// An Updater stopped at any moment of an install, politely (SIGTERM) or not (SIGKILL),
// leaves every file of the folder whole, the old one or the new one, and whatever a
// killed run left behind is gone after the next run.
#include "tests/updater/UpdateRunFixture.h"

#include "core/platform/EventWait.h"
#include "tests/ProcessSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <cstdio>

namespace {
const QString kAddress = QStringLiteral("127.0.61.4");
constexpr int kFiles = 3;
constexpr size_t kFileSize = 768 * 1024;
constexpr size_t kPiece = 32 * 1024;
// A delay that means: the moment a download's temporary file is there.
constexpr int kWhenDownloading = -1;

std::string contents(const std::string& tag, size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + tag.size() * 7) ^ (i >> 8));
    return tag + bytes.substr(tag.size());
}

// The answer in pieces with a pause between them, so that a run takes a while. With
// holdDownloads, a file (not the list or its signature) stops after its first piece and
// the connection stays open: its download lasts until the run is stopped.
ScriptedPeer::Script slowly(const std::map<std::string, std::string>& files,
                            bool holdDownloads = false) {
    return [files, holdDownloads](const std::string& line) {
        const size_t start = line.find(' ') + 1;
        const auto it = files.find(line.substr(start, line.rfind(' ') - start));
        if (it == files.end())
            return ScriptedPeer::Reply{{{0, ScriptedPeer::Answer("", "404 Not Found")}}};
        const std::string answer = ScriptedPeer::Answer(it->second);
        ScriptedPeer::Reply reply;
        for (size_t at = 0; at < answer.size(); at += kPiece)
            reply.steps.push_back({2, answer.substr(at, kPiece)});
        if (holdDownloads && !it->first.starts_with("/updates/updates.txt")) {
            reply.steps.resize(1);
            reply.close = false;
        }
        return reply;
    };
}

class InterruptedRunTest : public UpdateRunFixture {
protected:
    std::string name(int i) const { return "File" + std::to_string(i) + ".bin"; }
    QString file(int i) const { return path(QString::fromStdString(name(i))); }

    void putOldFiles() {
        for (int i = 0; i < kFiles; ++i)
            writeBytes(file(i), oldFiles[size_t(i)]);
    }

    // Starts the Updater and lets events run (the server is in this process) until it
    // ends, sending signal after delayMs when one is given (kWhenDownloading: once a
    // download has begun).
    QProcess::ExitStatus run(int signal = 0, int delayMs = 0) {
        QProcess updater;
        updater.setProgram(QStringLiteral(UPDATER_DRIVER));
        updater.setArguments(
            {suite.path(), QString::fromStdString(publicHex()), QString::fromStdString(server)});
        updater.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        updater.start();
        EXPECT_TRUE(updater.waitForStarted(10000));
        const QDeadlineTimer kill(delayMs);
        const QDeadlineTimer limit(120000);
        bool sent = signal == 0;
        while (updater.state() != QProcess::NotRunning && !limit.hasExpired()) {
            Wait(0.001f);
            const bool due =
                delayMs == kWhenDownloading ? !leftovers().isEmpty() : kill.hasExpired();
            if (!sent && due) {
                sendSignal(updater, signal);
                sent = true;
            }
        }
        EXPECT_EQ(updater.state(), QProcess::NotRunning) << "still running after two minutes";
        return updater.exitStatus();
    }

    // Every file is the old one or the new one, nothing between.
    void expectWholeFiles(const std::string& when) {
        for (int i = 0; i < kFiles; ++i) {
            const std::string now = readBytes(file(i));
            EXPECT_TRUE(now == oldFiles[size_t(i)] || now == newFiles[size_t(i)])
                << when << ": " << name(i) << " holds " << now.size() << " bytes of neither";
        }
    }

    QStringList leftovers() const {
        return QDir(suite.path()).entryList({QStringLiteral("tmp*")}, QDir::Files | QDir::Hidden);
    }

    std::vector<std::string> oldFiles, newFiles;
    std::string server;
};
} // namespace

TEST_F(InterruptedRunTest, StoppedAtAnyMomentEveryFileStaysWhole) {
    std::string list;
    std::map<std::string, std::string> files;
    for (int i = 0; i < kFiles; ++i) {
        oldFiles.push_back(contents("old " + std::to_string(i), kFileSize));
        newFiles.push_back(contents("new " + std::to_string(i), kFileSize));
        list += line(name(i), "105", "Part " + std::to_string(i), newFiles.back());
        files[name(i)] = newFiles.back();
    }
    ScriptedPeer peer(kAddress, slowly(served(list, files)));
    server = peer.Server();
    WriteSetting(Setting::kUpdateServer, server);

    // A whole run, to learn how long one takes.
    putOldFiles();
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(run(), QProcess::NormalExit);
    const int whole = int(clock.elapsed());
    for (int i = 0; i < kFiles; ++i)
        ASSERT_EQ(readBytes(file(i)), newFiles[size_t(i)]) << name(i);

    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    int midway = 0; // rounds stopped with some files new and some old, or a download open
    for (int round = 0; round < 24; ++round) {
        const int signal = round % 2 == 0 ? SIGTERM : SIGKILL;
        const int delay = random.bounded(whole + 1);
        const std::string when = std::string(signal == SIGTERM ? "SIGTERM" : "SIGKILL") +
                                 " after " + std::to_string(delay) + " ms";
        putOldFiles();
        const QStringList before = leftovers();
        run(signal, delay);
        expectWholeFiles(when);
        int renewed = 0;
        for (int i = 0; i < kFiles; ++i)
            renewed += readBytes(file(i)) == newFiles[size_t(i)];
        midway += (renewed > 0 && renewed < kFiles) || leftovers().size() > before.size();
        // Stopped politely, it takes its unfinished download with it. (A killed run may
        // leave one; the next run starts by removing it.)
        if (signal == SIGTERM) {
            for (const QString& left : leftovers()) {
                EXPECT_TRUE(before.contains(left)) << when << " left " << left.toStdString();
            }
        }
    }

    std::printf("%d of 24 rounds stopped in the middle of an install (a run: %d ms)\n", midway,
                whole);

    // A run killed in a download leaves its temporary file. One of the rounds above may
    // have left one already; otherwise a run is killed in a download the server holds
    // open, since on a busy machine a whole download may pass between two looks.
    if (leftovers().isEmpty()) {
        putOldFiles();
        peer.script = slowly(served(list, files), true);
        run(SIGKILL, kWhenDownloading);
    }
    ASSERT_FALSE(leftovers().isEmpty()) << "the run ended before a download began";
    // ...which the next run removes, even one that has nothing to fetch.
    std::string current;
    for (int i = 0; i < kFiles; ++i) {
        current += line(name(i), "5", "Part " + std::to_string(i), newFiles[size_t(i)]);
        WriteSetting(Setting::kFileVersions, name(i), "5");
    }
    peer.script = slowly(served(withSerial(current, 2), files));
    std::vector<std::string> kept;
    for (int i = 0; i < kFiles; ++i)
        kept.push_back(readBytes(file(i)));
    ASSERT_EQ(run(), QProcess::NormalExit);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(readBytes(file(i)), kept[size_t(i)]) << name(i);
}
