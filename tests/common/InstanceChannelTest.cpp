// One instance per user: a later start hands its request to the first over a socket in a
// folder of the user's own, waits while the first is ending, and becomes the first once
// it has gone.
#include "core/platform/InstanceChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kProgram = "ChannelTest";

// A later start of the program, in a thread of its own as it would be in a process of its
// own: its waits must not hold up the first instance's events.
class LaterStart {
public:
    LaterStart(const std::string& request, int timeoutMs)
        : thread_(QThread::create([this, request, timeoutMs] {
            InstanceChannel later;
            result_ = later.Open(kProgram, request, timeoutMs);
        })) {
        thread_->start();
    }
    ~LaterStart() { thread_->wait(); }
    InstanceChannel::Start Result() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return thread_->isFinished(); }, 20000));
        thread_->wait();
        return result_;
    }

private:
    InstanceChannel::Start result_ = InstanceChannel::Start::NoAnswer;
    std::unique_ptr<QThread> thread_;
};

mode_t ModeOf(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}
} // namespace

TEST(InstanceChannelTest, ALaterStartHandsItsRequestToTheFirstAndEnds) {
    auto first = std::make_unique<InstanceChannel>();
    ASSERT_EQ(first->Open(kProgram, {}), InstanceChannel::Start::First);
    std::vector<std::string> received;
    QObject::connect(first.get(), &InstanceChannel::Received,
                     [&](const std::string& request) { received.push_back(request); });
    const QString folder = InstanceChannel::PrivateFolder();
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder + QStringLiteral("/ChannelTest.socket")) & 077, 0u);

    for (const std::string request : {"quake3://connect/127.0.0.1:27960", ""}) {
        LaterStart later(request, 5000);
        EXPECT_EQ(later.Result(), InstanceChannel::Start::HandedOver);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<std::string>{"quake3://connect/127.0.0.1:27960", ""}));

    // A request too long for the channel is dropped, and the channel stays open.
    {
        QLocalSocket flood;
        flood.connectToServer(folder + QStringLiteral("/ChannelTest.socket"));
        ASSERT_TRUE(flood.waitForConnected(2000));
        flood.write(QByteArray(InstanceChannel::kMaxRequest + 10, 'a'));
        flood.waitForBytesWritten(2000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return flood.state() != QLocalSocket::ConnectedState; }));
    }

    // An instance that is ending takes nothing: the later start waits, and becomes the
    // first once the ending one has gone.
    first->SetAccepting([] { return false; });
    LaterStart refused("refused", 300);
    EXPECT_EQ(refused.Result(), InstanceChannel::Start::NoAnswer);
    LaterStart next("after", 10000);
    QTest::qWait(300);
    first.reset();
    EXPECT_EQ(next.Result(), InstanceChannel::Start::First);
    EXPECT_EQ(received.size(), 2u);
}

TEST(InstanceChannelTest, TheFolderIsKeptPrivateOrRefused) {
    const QString folder = InstanceChannel::PrivateFolder();
    ASSERT_FALSE(folder.isEmpty());
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(InstanceChannel::PrivateFolder(), folder);
    EXPECT_EQ(ModeOf(folder), 0700u);

    // A link in its place, or a folder of another user, is never used.
    const QString moved = folder + QStringLiteral(".moved");
    ASSERT_TRUE(QDir().rename(folder, moved));
    ASSERT_TRUE(QFile::link(moved, folder));
    std::string reason;
    EXPECT_TRUE(InstanceChannel::PrivateFolder(&reason).isEmpty());
    EXPECT_NE(reason.find("no folder"), std::string::npos) << reason;
    QFile::remove(folder);
    ASSERT_TRUE(QDir().rename(moved, folder));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        EXPECT_TRUE(InstanceChannel::PrivateFolder(&reason).isEmpty());
        EXPECT_NE(reason.find("another user"), std::string::npos) << reason;
        // Without a channel the first start still runs; later ones find nobody to answer.
        InstanceChannel first;
        EXPECT_EQ(first.Open(kProgram, {}), InstanceChannel::Start::First);
        LaterStart later("x", 300);
        EXPECT_EQ(later.Result(), InstanceChannel::Start::NoAnswer);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, 0), 0);
    }
}
