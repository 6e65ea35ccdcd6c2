#pragma once
// A game server's remote console on a loopback address: it keeps every request with the
// time of a clock it is given, and answers a request for the right password with the
// datagrams the test put up for its command (none: no answer), a wrong one with the
// engine's error.
#include "core/platform/Clock.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <map>
#include <string>
#include <vector>

class FakeRconServer final {
public:
    struct Request {
        std::string bytes;
        int64_t atNs;
    };

    FakeRconServer(const QString& address, uint16_t port, std::string password, const Clock& clock)
        : password_(std::move(password))
        , clock_(clock) {
        bound_ = socket_.bind(QHostAddress(address), port);
        QObject::connect(&socket_, &QUdpSocket::readyRead, [this] { read(); });
    }

    bool Bound() const { return bound_; }
    // The datagrams that answer a command (their text after the "print" header).
    void Answer(const std::string& command, std::vector<std::string> texts) {
        answers_[command] = std::move(texts);
    }

    std::vector<Request> requests;

private:
    void read() {
        while (socket_.hasPendingDatagrams()) {
            QHostAddress from;
            quint16 port = 0;
            QByteArray data(int(socket_.pendingDatagramSize()), '\0');
            data.resize(int(socket_.readDatagram(data.data(), data.size(), &from, &port)));
            requests.push_back({data.toStdString(), clock_.NowNs()});
            for (const std::string& text : answersTo(data.toStdString()))
                socket_.writeDatagram(QByteArray::fromStdString("\xFF\xFF\xFF\xFFprint\n" + text),
                                      from, port);
        }
    }

    // The password is the request's second word, in double quotes when it holds blanks;
    // the command is the rest of the line.
    std::vector<std::string> answersTo(const std::string& request) {
        const std::string head = "\xFF\xFF\xFF\xFFrcon ";
        if (request.rfind(head, 0) != 0)
            return {};
        const bool quoted = request.size() > head.size() && request[head.size()] == '"';
        const size_t start = head.size() + (quoted ? 1 : 0);
        const size_t end = request.find(quoted ? '"' : ' ', start);
        if (end == std::string::npos || request.substr(start, end - start) != password_)
            return {"Bad rconpassword.\n"};
        const auto found = answers_.find(request.substr(end + (quoted ? 2 : 1)));
        return found == answers_.end() ? std::vector<std::string>{} : found->second;
    }

    std::string password_;
    const Clock& clock_;
    QUdpSocket socket_;
    bool bound_ = false;
    std::map<std::string, std::vector<std::string>> answers_;
};
