#pragma once
// A fleet of game servers in one process: answers "getstatus" on K loopback ports with
// replies built from a real capture, with delays, silent servers and malformed replies
// on demand. Linux only (one epoll set for all sockets, so thousands of ports cost
// nothing while idle).
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

// How the servers' reply delays spread between the least and the most.
enum class DelayShape { Even, LogNormal };

struct FleetOptions {
    std::string address = "127.0.5.1"; // first address, IPv4 or IPv6
    uint16_t firstPort = 30000;
    int count = 1;
    int portsPerAddress = 0; // 0: every port on the first address
    int delayMinMs = 0;      // reply delay, spread between min and max
    int delayMaxMs = 0;
    DelayShape delayShape = DelayShape::Even;
    double silentShare = 0;    // servers that never answer
    double malformedShare = 0; // servers whose replies are dropped by a careful reader
    double lossShare = 0;      // requests and replies lost on the way, at random
    std::string capture;       // the reply to start from; empty takes the built-in one
    uint32_t seed = 1;
};

class TestFleet final : public QObject {
    Q_OBJECT
public:
    explicit TestFleet(QObject* parent = nullptr);
    ~TestFleet() override;
    bool start(const FleetOptions& options, std::string* error);

    int count() const { return int(servers_.size()); }
    std::string addressOf(int index) const; // "a.b.c.d", or an IPv6 address without brackets
    uint16_t portOf(int index) const;
    // "a.b.c.d:port" or "[v6]:port".
    std::string textOf(int index) const;
    // The reply server index sends; empty means silent.
    void setReply(int index, std::string reply);
    const std::string& reply(int index) const;
    void setDelay(int index, int ms);
    // How a server answers the challenge of a status request: as the game's engine does
    // (first key of the info line), not at all, or with another one.
    enum class Challenge { Echo, Omit, Wrong };
    void setChallenge(int index, Challenge mode);
    // A reply sent at once from the server's own address and port, before the real one
    // (which keeps its delay): what a forger of the source address can send.
    void setForgedFirst(int index, std::string reply);
    int delayOf(int index) const;
    uint64_t requests() const { return requests_; }
    uint64_t replies() const { return replies_; }
    // The sum of every answering server's delay, for the ideal schedule.
    int64_t totalDelayMs() const;
    int silentCount() const;

    // The built-in capture, and a reply from it with another host name.
    static std::string BuiltInCapture();
    static std::string WithHostName(const std::string& capture, const std::string& name);
    // The "getinfo" reply that goes with a status reply (other query tools ask it first).
    static std::string InfoFor(const std::string& status);

Q_SIGNALS:
    void requestReceived(int index);

private:
    struct Server {
        int fd = -1;
        uint32_t address = 0; // host order; of an IPv6 server, its last four bytes
        uint16_t port = 0;
        int delayMs = 0;
        std::string reply;
        std::string info; // the reply to "getinfo", after its challenge
        Challenge challenge = Challenge::Echo;
        std::string forgedFirst;
    };
    struct Due {
        int64_t atMs;
        int index;
        sockaddr_storage to;
        socklen_t toLength;
        std::string challenge; // of the request
        bool info = false;
        bool operator>(const Due& o) const { return atMs > o.atMs; }
    };
    void readReady();
    void sendDue();
    void sendReply(const Due& due);
    void sendTo(const Server& s, const std::string& data, const sockaddr_storage& to,
                socklen_t toLength);
    socklen_t socketAddress(const Server& s, sockaddr_storage& at) const;
    void closeAll();
    bool lost();

    std::vector<Server> servers_;
    bool ipv6_ = false;
    std::array<uint8_t, 12> prefix6_{}; // an IPv6 fleet's first twelve address bytes
    int epoll_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> due_;
    QTimer dueTimer_;
    uint64_t requests_ = 0;
    uint64_t replies_ = 0;
    double lossShare_ = 0;
    std::mt19937 random_;
};
