#pragma once
// A web server in the test's own process on a loopback address: it records each
// request and answers with a scripted run of pieces, pauses, silence or a close.
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QTcpSocket;

class ScriptedPeer final : public QObject {
    Q_OBJECT

public:
    struct Step {
        int delayMs = 0; // after the previous step
        std::string bytes;
    };
    struct Reply {
        std::vector<Step> steps;
        bool close = true; // false: stay silent with the connection open
    };
    // The request's first line ("GET /updates/x HTTP/1.0") gives the reply.
    using Script = std::function<Reply(const std::string& requestLine)>;

    explicit ScriptedPeer(const QString& address, Script answer = {});
    ~ScriptedPeer() override;

    // "address:port" for the download.
    std::string Server() const;
    quint16 Port() const { return server_.serverPort(); }

    Script script;
    std::vector<std::string> requests; // whole requests as received

    // A complete answer: status line, optional Content-Length and the body.
    static std::string Answer(const std::string& body, const std::string& status = "200 OK",
                              bool withLength = true);
    // Serves files[path] for "GET path", 404 for anything else. Contents that begin with
    // "HTTP/" go out as they stand, as a whole answer.
    static Script Files(const std::map<std::string, std::string>& files);

private:
    void accept();
    void play(QTcpSocket* socket, std::shared_ptr<Reply> reply, size_t step);

    QTcpServer server_;
    QString address_;
};
