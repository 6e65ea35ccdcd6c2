/*
 * Listens on a free port and answers each connection from a script, all on events of the thread
 * that owns the peer. The accept slot collects a request until its blank line, hands the first
 * line to the script and passes the reply to play, which sends the steps one timer after another.
 * A test therefore has to let events run, or nothing is accepted or sent.
 */
#include "tests/updater/ScriptedPeer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

ScriptedPeer::ScriptedPeer(const QString& address, Script answer)
    : script(std::move(answer))
    , address_(address) {
    // Port 0 lets the system pick a free port, so the address to use comes from Server() after
    // this.
    server_.listen(QHostAddress(address), 0);
    connect(&server_, &QTcpServer::newConnection, this, &ScriptedPeer::accept);
}

ScriptedPeer::~ScriptedPeer() = default;

std::string ScriptedPeer::Server() const {
    return address_.toStdString() + ":" + std::to_string(server_.serverPort());
}

std::string ScriptedPeer::Answer(const std::string& body, const std::string& status,
                                 bool withLength) {
    std::string answer = "HTTP/1.0 " + status + "\r\nServer: ScriptedPeer\r\n";
    if (withLength)
        answer += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return answer + "\r\n" + body;
}

ScriptedPeer::Script ScriptedPeer::Files(const std::map<std::string, std::string>& files) {
    return [files](const std::string& line) {
        // For "GET /updates/x HTTP/1.0" start is 4 and the last space is at 14, which leaves the
        // 10 characters "/updates/x".
        const size_t start = line.find(' ') + 1;
        const std::string path = line.substr(start, line.rfind(' ') - start);
        const auto it = files.find(path);
        if (it == files.end())
            return Reply{{{0, Answer("<html>Not here</html>", "404 Not Found")}}};
        if (it->second.rfind("HTTP/", 0) == 0)
            return Reply{{{0, it->second}}};
        return Reply{{{0, Answer(it->second)}}};
    };
}

void ScriptedPeer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        auto received = std::make_shared<std::string>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
            const QByteArray data = socket->readAll();
            // Looked up before the append, so bytes that come after the blank line cannot record
            // the request or play the reply a second time.
            const bool complete = received->find("\r\n\r\n") != std::string::npos;
            received->append(data.constData(), size_t(data.size()));
            if (complete || received->find("\r\n\r\n") == std::string::npos)
                return;
            requests.push_back(*received);
            const std::string line = received->substr(0, received->find("\r\n"));
            // Without a script the reply has no steps and close is true, so the peer hangs up as
            // soon as it has read the request.
            auto reply = std::make_shared<Reply>(script ? script(line) : Reply{});
            play(socket, reply, 0);
        });
    }
}

void ScriptedPeer::play(QTcpSocket* socket, std::shared_ptr<Reply> reply, size_t step) {
    if (step == reply->steps.size()) {
        if (reply->close)
            socket->disconnectFromHost();
        return;
    }
    // The socket can be destroyed while the timer runs; the QPointer then turns null and the
    // remaining steps are dropped.
    QPointer<QTcpSocket> alive(socket);
    QTimer::singleShot(reply->steps[step].delayMs, this, [this, alive, reply, step] {
        if (!alive)
            return;
        const std::string& bytes = reply->steps[step].bytes;
        alive->write(bytes.data(), qint64(bytes.size()));
        alive->flush();
        play(alive, reply, step + 1);
    });
}
