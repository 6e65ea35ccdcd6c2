/*
 * Makes the first start of a program the one that listens and lets later starts pass it a request.
 * Open alternates between taking the instance lock and sending to the socket until one succeeds or
 * time runs out. The receiving side reads one line, answers that it was taken and emits Received
 * from the event loop. The lock decides who is first; the socket merely carries requests, so an
 * instance without a socket is still the first.
 */
#include "core/platform/InstanceChannel.h"

#include "core/platform/FileOps.h"
#include "core/platform/Text.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {
// Ends a request on the socket, so a request cannot contain it.
constexpr char kEnd = '\n';
constexpr const char* kTaken = "taken\n";
constexpr int kRetryMs = 100;

QString socketPath(const QString& folder, const std::string& programName) {
    return folder + QLatin1Char('/') + toQString(programName) + QStringLiteral(".socket");
}
} // namespace

// Stops listening while lock_ still exists; members are destroyed only after this body.
InstanceChannel::~InstanceChannel() {
    server_.close();
}

QString InstanceChannel::PrivateFolder(std::string* reason) {
    const QString runtime = RuntimeFolder();
    const QString folder = runtime + QStringLiteral("/FragSuite");
    // Gives the reason if the caller wants it and returns an empty path, which callers take as a
    // refusal.
    const auto refuse = [&](const std::string& why) {
        if (reason)
            *reason = fromQString(folder) + ": " + why;
        return QString();
    };
    if (runtime.isEmpty())
        return refuse("has no private runtime folder above it");
    if (const std::string problem = OwnPrivateFolder(folder); !problem.empty())
        return refuse(problem);
    return folder;
}

InstanceChannel::Start InstanceChannel::Open(const std::string& programName,
                                             const std::string& request, int timeoutMs) {
    std::string reason;
    const QString folder = PrivateFolder(&reason);
    const QString path = folder.isEmpty() ? QString() : socketPath(folder, programName);
    // The deadline covers all rounds together, and each Send gets just the time that is left.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Tried anew in each round, because the running instance may end while this one waits.
        if (lock_.Acquire(programName)) {
            if (path.isEmpty())
                std::fprintf(stderr, "%s: no channel for later starts: %s\n", programName.c_str(),
                             reason.c_str());
            else if (!Listen(path))
                std::fprintf(stderr, "%s: no channel for later starts: %s\n", programName.c_str(),
                             fromQString(server_.errorString()).c_str());
            return Start::First;
        }
        // Without a folder nothing can be sent; the loop then waits for the lock alone and ends in
        // NoAnswer.
        if (!path.isEmpty() && Send(path, request, int(deadline.remainingTime())))
            return Start::HandedOver;
        // Tested after both attempts, so even a timeout of 0 tries each once.
        if (deadline.hasExpired())
            return Start::NoAnswer;
        QThread::msleep(kRetryMs);
    }
}

// Call only while holding the lock, because it removes the socket file at path.
bool InstanceChannel::Listen(const QString& path) {
    // The lock is this process's: a socket file left there is a dead instance's.
    QLocalServer::removeServer(path);
    // Access options take effect when listening starts, so they must be set before listen.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceChannel::TakeConnection,
            Qt::UniqueConnection);
    return server_.listen(path);
}

void InstanceChannel::TakeConnection() {
    // One signal may stand for several waiting connections, so all are fetched.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Aborting without an answer makes the sender's Send fail, and its Open tries again.
            if (socket->bytesAvailable() > kMaxRequest || (accepting_ && !accepting_())) {
                socket->abort();
                return;
            }
            // A request may arrive in pieces; the handler waits for a later readyRead until the
            // newline is there.
            if (!socket->canReadLine())
                return;
            QByteArray line = socket->readLine();
            line.chop(1);
            socket->write(kTaken);
            socket->flush();
            socket->disconnectFromServer();
            // Whatever the request starts (a question, a game) runs after this handler.
            QMetaObject::invokeMethod(
                this, [this, request = line.toStdString()] { Q_EMIT Received(request); },
                Qt::QueuedConnection);
        });
    }
}

bool InstanceChannel::Send(const QString& path, const std::string& request, int timeoutMs) {
    // The limit counts the newline: a request of 16383 bytes makes 16384 on the wire, which the
    // receiver still accepts.
    if (request.size() >= size_t(kMaxRequest) || request.find(kEnd) != std::string::npos)
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    // Connecting gets at most a second, so one attempt cannot use up a long timeout.
    if (!socket.waitForConnected(std::min(timeoutMs, 1000)))
        return false;
    socket.write(request.data(), qint64(request.size()));
    socket.write(&kEnd, 1);
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray answer;
    while (!answer.endsWith(kEnd) && socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.readAll();
    // The whole answer must match; a connection closed early or a timeout leaves it incomplete and
    // counts as not taken.
    return answer == kTaken;
}
