#pragma once
// A master server on loopback for tests and benchmarks: answers "getservers" with the
// real reply format, records of a backslash and 6 bytes in datagrams of a bounded size,
// and "getserversExt" with its own: "\" and 6 bytes (IPv4), "/" and 18 bytes (IPv6). It
// may listen on an IPv4 and an IPv6 address at once.
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <cstdint>
#include <string>
#include <vector>

struct MasterOptions {
    std::string address = "127.0.0.1";
    std::string ipv6Address; // a second address to listen on, the same port; empty: none
    uint16_t port = 27950;
    // 6 bytes (IPv4) or 18 (IPv6) each, in the order they are sent; the plain reply
    // lists the IPv4 ones alone.
    std::vector<std::string> records;
    bool endMarkerOnEveryDatagram = false; // older masters; newer ones mark only the last
    int maxDatagram = 1400;
    int ignoreRequests = 0; // the first requests go unanswered
    int delayMs = 0;        // before the reply
    // Datagrams sent in one go before a pause of a millisecond, so that a long reply
    // does not overrun the receiver's buffer; 0 sends them all at once.
    int burst = 32;
    bool answerFromOtherPort = false; // a reply the asker must not take
    // Datagrams sent as they stand instead of a list of the records (hostile masters).
    std::vector<std::string> rawReply;
    // Game servers that send a heartbeat are asked for their info with a challenge, and
    // an infoResponse that carries it back adds them to the list, as a real master does.
    bool acceptHeartbeats = false;
};

// The record a master lists for a server: 6 bytes for IPv4, 18 for IPv6.
std::string MasterRecord(const QHostAddress& address, quint16 port);

// The datagrams of a master reply for these records (IPv4 ones: others are left out).
std::vector<std::string> BuildMasterReply(const std::vector<std::string>& records, int maxDatagram,
                                          bool endMarkerOnEveryDatagram);
// The datagrams of a "getserversExt" reply, the end marker on the last one only.
std::vector<std::string> BuildExtMasterReply(const std::vector<std::string>& records,
                                             int maxDatagram);

class TestMaster final : public QObject {
    Q_OBJECT
public:
    explicit TestMaster(QObject* parent = nullptr);
    bool start(const MasterOptions& options, std::string* error);
    // Every request received, as sent.
    const std::vector<std::string>& requests() const { return requests_; }
    uint16_t port() const { return socket_.localPort(); }
    // "a.b.c.d:port" or "[v6]:port" of the first listening address, or of the IPv6 one.
    std::string Text(bool ipv6 = false) const;

Q_SIGNALS:
    void requestReceived(const std::string& request);
    // A server that heartbeated and answered the challenge is listed now.
    void serverRegistered(const std::string& record);

private:
    void readPending(QUdpSocket& socket);
    void answer(const std::string& request, QUdpSocket& socket, const QHostAddress& to,
                quint16 toPort);
    void heartbeat(QUdpSocket& socket, const QHostAddress& from, quint16 port);
    void infoResponse(const std::string& reply, const QHostAddress& from, quint16 port);
    void sendSome();
    struct Outgoing {
        std::string data;
        QHostAddress to;
        quint16 port;
        QUdpSocket* socket;
    };
    MasterOptions options_;
    std::vector<Outgoing> outgoing_;
    size_t nextOut_ = 0;
    QTimer pacer_;
    QUdpSocket socket_;
    QUdpSocket socket6_;
    QUdpSocket other_;
    std::vector<std::string> requests_;
    std::vector<std::pair<std::string, std::string>> challenges_; // record, challenge
    uint64_t nextChallenge_ = 0;
};
