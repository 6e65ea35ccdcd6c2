// The socket wrapper against peers on its own loopback addresses (127.0.4.x).
#include "core/DownloadSock.h"
#include "core/QuerySock.h"
#include "core/f_Sock.h"
#include "core/platform/EventWait.h"
#include "core/platform/PlatformError.h"
#include "tests/ManualClock.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

QHostAddress addr(const char* text) {
    return QHostAddress(QString::fromLatin1(text));
}

// The length comes from the string and not from a terminator, so zero bytes inside survive. The
// large datagram test needs this, as its pattern starts with a zero byte.
QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Polls the condition with 5 ms waits in between, and it is in these waits that the Qt sockets of
// the tests get to deliver their signals. The limit is real time, unaffected by a ManualClock. The
// condition is tested first, so one that already holds returns true without waiting.
bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        Wait(0.005f);
    }
    return true;
}

// A datagram peer: records what it receives and runs a reply hook.
struct UdpPeer {
    QUdpSocket sock;
    std::vector<QNetworkDatagram> got;
    std::function<void(const QNetworkDatagram&)> onDatagram;

    // Port 0 lets the system choose a free port, which port() then reports. The handler captures
    // this, so a peer has to stay at the address where it was built.
    explicit UdpPeer(const char* address, quint16 port = 0) {
        EXPECT_TRUE(sock.bind(addr(address), port)) << address;
        QObject::connect(&sock, &QUdpSocket::readyRead, [this] {
            while (sock.hasPendingDatagrams()) {
                // Stored before the hook runs, because reply() called from the hook takes its
                // destination from got.back().
                got.push_back(sock.receiveDatagram());
                if (onDatagram)
                    onDatagram(got.back());
            }
        });
    }
    quint16 port() const { return sock.localPort(); }
    // Answers the sender of the latest datagram, whichever socket that was. At least one datagram
    // must have been received, as back() on an empty vector is undefined.
    void reply(const QByteArray& data) {
        sock.writeDatagram(data, got.back().senderAddress(),
                           static_cast<quint16>(got.back().senderPort()));
    }
};

struct Event {
    std::string use;
    std::string info;
    int handle;
};

// Records the wrapper's events; optional hooks run inside the handlers.
struct Recorder {
    std::vector<Event> arrivals;
    std::vector<Event> timeOuts;
    std::function<void(int)> onArrival;
    std::function<void(int)> onTimeOut;

    // The handlers capture this, so the recorder must not move or die while the socket can still
    // emit.
    explicit Recorder(c_Sock& sock) {
        QObject::connect(&sock, &c_Sock::DataArrival,
                         [this](const std::string& u, const std::string& i, int h) {
                             // The strings are copied and stored before the hook runs. The record
                             // therefore already counts this event inside the hook, and it stays
                             // valid when the hook frees the entry or destroys the wrapper.
                             arrivals.push_back({u, i, h});
                             if (onArrival)
                                 onArrival(h);
                         });
        QObject::connect(&sock, &c_Sock::TimeOut,
                         [this](const std::string& u, const std::string& i, int h) {
                             timeOuts.push_back({u, i, h});
                             if (onTimeOut)
                                 onTimeOut(h);
                         });
    }
};

// Gives the number of the PlatformError that the call throws, or 0 when it returns normally.
// Exceptions of other types pass through and fail the test.
int errorNumber(const std::function<void()>& call) {
    try {
        call();
    } catch (const PlatformError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST(Sock, IndexesAreReusedAndNeverShrink) {
    QuerySock s;
    // A new table already holds one free entry, so the first Create below returns 0 without
    // growing it and the second one grows it to 2.
    EXPECT_EQ(s.Count(), 1);
    EXPECT_EQ(s.Create("A", "a", 0, 27960, false, 1, "127.0.4.1"), 0);
    EXPECT_EQ(s.Create("B", "b", 0, 27960, false, 1, "127.0.4.1"), 1);
    // Freeing clears the first tag, and an empty first tag is what marks an entry as free. The
    // next Create takes index 0 again while entry 1 keeps its own tags.
    s.Free(0);
    EXPECT_EQ(s.Use(0), "");
    EXPECT_EQ(s.Create("C", "c", 0, 27960, false, 1, "127.0.4.1"), 0);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Use(0), "C");
    EXPECT_EQ(s.Info(1), "b");
    EXPECT_EQ(s.State(0), QuerySock::SockState::Open); // bound

    s.Free(0);
    s.Free(1);
    EXPECT_EQ(s.State(0), QuerySock::SockState::Closed);
    // An empty first tag leaves the entry free for the next Create.
    EXPECT_EQ(s.Create("", "x", 0, 27960, false, 1, "127.0.4.1"), 0);
    // Index 0 comes back although the Create before it returned 0 as well. The count stays at 2
    // through both calls.
    EXPECT_EQ(s.Create("D", "d", 0, 27960, false, 1, "127.0.4.1"), 0);
    EXPECT_EQ(s.Info(0), "d");
    EXPECT_EQ(s.Count(), 2);
}

TEST(Sock, IndexOutsideTheTableIsSubscriptOutOfRange) {
    QuerySock query;
    DownloadSock download;
    // The list type is spelled out because the two pointers have different types and could not be
    // deduced to a common one.
    for (c_Sock* sock : std::initializer_list<c_Sock*>{&query, &download}) {
        c_Sock& s = *sock;
        s.Create("A", "a", 0, 27960, false, 1, "127.0.4.1");
        // With a single entry only 0 is valid. The values are one below it, one above it and the
        // largest that an int16_t holds, so the cast below changes none of them.
        for (int bad : {-1, 1, 32767}) {
            SCOPED_TRACE(bad);
            const auto i16 = static_cast<int16_t>(bad);
            EXPECT_EQ(errorNumber([&] { s.Use(bad); }), 9);
            EXPECT_EQ(errorNumber([&] { s.Info(bad); }), 9);
            EXPECT_EQ(errorNumber([&] { s.Ping(bad); }), 9);
            EXPECT_EQ(errorNumber([&] { s.PeekData(bad); }), 9);
            EXPECT_EQ(errorNumber([&] { s.SendData(i16, "x", 100); }), 9);
            EXPECT_EQ(errorNumber([&] { s.GetData(i16); }), 9);
            EXPECT_EQ(errorNumber([&] { s.Free(i16); }), 9);
            // State is called on the concrete object, since each class has a SockState of its own.
            // Comparing the pointers tells which of the two this round is about.
            EXPECT_EQ(errorNumber([&] {
                          if (sock == &query)
                              query.State(i16);
                          else
                              download.State(i16);
                      }),
                      9);
        }
        // None of the failed calls made the table grow.
        EXPECT_EQ(s.Count(), 1);
    }
}

// The ping is measured once per use, at the first reply, in whole milliseconds rounded
// down; a later datagram only appends.
TEST(SockDatagram, PingFromFirstReplyAndBufferJoinsArrivals) {
    UdpPeer peer("127.0.4.1");
    ManualClock clock;
    QuerySock s(clock);
    Recorder events(s);
    // The third argument is the local port, with 0 for any free one, and the fourth the remote
    // port. The sixth is 1 for the datagram peers and 0 for the stream peers in these tests.
    const int16_t i = s.Create("Q3Query", "17", 0, peer.port(), false, 1, "127.0.4.1");
    s.SendData(i, "\xFF\xFF\xFF\xFFgetstatus\n", 5000);
    ASSERT_TRUE(waitUntil([&] { return !peer.got.empty(); }));
    // Time for the wrapper moves only here, so the real delay on the loopback adds nothing. The
    // first reply comes at 45.7 and gives 45; the second comes at 75.7 and must leave the ping at
    // 45.
    clock.AdvanceMs(45.7);
    peer.reply("one");
    ASSERT_TRUE(waitUntil([&] { return events.arrivals.size() == 1; }));
    EXPECT_EQ(s.Ping(i), 45);
    clock.AdvanceMs(30);
    peer.reply("two");
    ASSERT_TRUE(waitUntil([&] { return events.arrivals.size() == 2; }));

    EXPECT_EQ(peer.got.at(0).data(), QByteArray("\xFF\xFF\xFF\xFFgetstatus\n"));
    EXPECT_EQ(s.Ping(i), 45);
    for (const Event& e : events.arrivals) {
        EXPECT_EQ(e.use, "Q3Query");
        EXPECT_EQ(e.info, "17");
        EXPECT_EQ(e.handle, i);
    }
    // Peeking leaves the buffer as it is, while GetData empties it: the first GetData still
    // returns both replies and the second returns nothing.
    EXPECT_EQ(s.PeekData(i), "onetwo");
    EXPECT_EQ(s.GetData(i), "onetwo");
    EXPECT_EQ(s.GetData(i), "");

    // A new use measures afresh.
    s.Free(i);
    EXPECT_EQ(s.Ping(i), 0);
}

TEST(SockDatagram, DatagramFromAnotherSenderIsDropped) {
    struct Case {
        const char* name;
        const char* strangerAddress;
        bool samePort;
    };
    // Each case differs from the real peer in one respect. The first stranger has the same address
    // but a port of its own, the second has the same port number on another address.
    for (const Case& c :
         {Case{"other port", "127.0.4.2", false}, Case{"other address", "127.0.4.3", true}}) {
        SCOPED_TRACE(c.name);
        UdpPeer peer("127.0.4.2");
        QuerySock s;
        Recorder events(s);
        const int16_t i = s.Create("Q3Query", "1", 0, peer.port(), false, 1, "127.0.4.2");
        s.SendData(i, "ask", 0);
        // The wrapper's own address and port are known only from a datagram the peer has received,
        // and the stranger needs them to aim at the right socket.
        ASSERT_TRUE(waitUntil([&] { return !peer.got.empty(); }));

        UdpPeer stranger(c.strangerAddress, c.samePort ? peer.port() : 0);
        stranger.sock.writeDatagram("forged", peer.got.back().senderAddress(),
                                    static_cast<quint16>(peer.got.back().senderPort()));
        // That nothing arrives can't be waited for as a condition, so the test gives the datagram
        // a fixed time to show up.
        Wait(0.15f);
        EXPECT_TRUE(events.arrivals.empty());
        EXPECT_EQ(s.PeekData(i), "");
        // A dropped datagram must not count as the first reply either, or the ping would be
        // measured from a stranger.
        EXPECT_EQ(s.Ping(i), 0);

        peer.reply("real");
        ASSERT_TRUE(waitUntil([&] { return events.arrivals.size() == 1; }));
        EXPECT_EQ(s.GetData(i), "real");
    }
}

TEST(SockDatagram, LargeDatagramIsReadWhole) {
    UdpPeer peer("127.0.4.4");
    // 60000 bytes stay below the 65507 that fit in one UDP datagram over IPv4. The pattern k * 7
    // runs through all 256 byte values before it repeats, so a truncated or damaged datagram shows
    // up in the comparison.
    std::string big(60000, '\0');
    for (size_t k = 0; k < big.size(); ++k)
        big[k] = static_cast<char>(k * 7);
    peer.onDatagram = [&](const QNetworkDatagram&) {
        peer.reply(bytes(big));
        // Sent right behind the large one, to show that the two are read as separate arrivals and
        // joined in order, 60004 bytes in all.
        peer.reply("tail");
    };
    QuerySock s;
    Recorder events(s);
    const int16_t i = s.Create("Q3Query", "1", 0, peer.port(), false, 1, "127.0.4.4");
    s.SendData(i, "ask", 2000);
    ASSERT_TRUE(waitUntil([&] { return events.arrivals.size() == 2; }));
    EXPECT_EQ(s.GetData(i), big + "tail");
}

TEST(SockDatagram, HostNameIsLookedUpAndHeldDatagramLeavesOnceKnown) {
    // Bound to the IPv4 loopback address, which is where the name localhost has to lead for this
    // test to work.
    UdpPeer peer("127.0.0.1");
    peer.onDatagram = [&](const QNetworkDatagram&) { peer.reply("pong"); };
    QuerySock s;
    Recorder events(s);
    const int16_t i = s.Create("Q3ServerList", "localhost", 0, peer.port(), false, 1, "localhost");
    s.SendData(i, "ping", 3000); // returns at once, the look-up still running
    // The peer speaks only when spoken to, so an arrival proves that the held datagram was sent
    // after the look-up.
    ASSERT_TRUE(waitUntil([&] { return events.arrivals.size() == 1; }));
    EXPECT_EQ(peer.got.at(0).data(), QByteArray("ping"));
    EXPECT_EQ(s.GetData(i), "pong");
    EXPECT_TRUE(events.timeOuts.empty());
}

// Browser: a reply stops the timer; without one the time-out fires once, exactly when
// it is due.
TEST(SockBrowser, ReplyStopsTheTimerAndSilenceTimesOut) {
    UdpPeer answering("127.0.4.5");
    answering.onDatagram = [&](const QNetworkDatagram&) { answering.reply("hi"); };
    UdpPeer silent("127.0.4.6");
    ManualClock clock;
    QuerySock s(clock);
    Recorder events(s);
    const int16_t a = s.Create("Q3Query", "a", 0, answering.port(), false, 1, "127.0.4.5");
    const int16_t b = s.Create("Q3Query", "b", 0, silent.port(), false, 1, "127.0.4.6");
    s.SendData(a, "x", 150);
    // The fraction does not count: 150.4 is due at 150 on the clock. Below, 149.9 brings nothing
    // and the further 0.1 brings the time-out.
    s.SendData(b, "x", 150.4f);
    // Both exchanges must be over before the clock moves, otherwise entry a could still have its
    // timer running and time out as well.
    ASSERT_TRUE(waitUntil([&] { return events.arrivals.size() == 1 && !silent.got.empty(); }));
    clock.AdvanceMs(149.9);
    EXPECT_TRUE(events.timeOuts.empty());
    clock.AdvanceMs(0.1);
    // There is no wait between the advance and this check, so the time-out has to be delivered
    // from within AdvanceMs.
    ASSERT_EQ(events.timeOuts.size(), 1u);
    // Ten more seconds show that the time-out does not repeat for b and does not come late for a.
    clock.AdvanceMs(10'000);
    ASSERT_EQ(events.arrivals.size(), 1u);
    EXPECT_EQ(events.arrivals[0].handle, a);
    ASSERT_EQ(events.timeOuts.size(), 1u);
    EXPECT_EQ(events.timeOuts[0].info, "b");
    EXPECT_EQ(events.timeOuts[0].handle, b);
}

TEST(SockBrowser, HandlerThatFreesAndCreatesInsideArrivalIsSafe) {
    UdpPeer peer("127.0.4.7");
    peer.onDatagram = [&](const QNetworkDatagram&) {
        peer.reply("r1");
        peer.reply("r2"); // arrives after the socket was freed: never reported
    };
    QuerySock s;
    Recorder events(s);
    int created = 0;
    // Runs inside the wrapper's own signal. After it returns, index h belongs to a different use,
    // so the wrapper must not go on reading or reporting for the old one.
    events.onArrival = [&](int h) {
        s.GetData(static_cast<int16_t>(h));
        s.Free(static_cast<int16_t>(h));
        // Creates once, so that a wrongly reported second arrival would be counted below without
        // starting yet another use.
        if (created++ == 0) {
            const int16_t n = s.Create("Q3Query", "next", 0, peer.port(), false, 1, "127.0.4.7");
            EXPECT_EQ(n, h); // the freed index is taken again at once
        }
    };
    const int16_t i = s.Create("Q3Query", "first", 0, peer.port(), false, 1, "127.0.4.7");
    s.SendData(i, "x", 0);
    // Long enough for r2 to arrive. If it were reported, there would be two arrivals, or its text
    // would be in the buffer of the new use.
    Wait(0.2f);
    ASSERT_EQ(events.arrivals.size(), 1u);
    EXPECT_EQ(events.arrivals[0].info, "first");
    EXPECT_EQ(s.Use(i), "Q3Query");
    EXPECT_EQ(s.Info(i), "next");
    EXPECT_EQ(s.PeekData(i), "");
}

TEST(SockFailures, BrowserSkipsFailedStepsUpdaterReportsThem) {
    // A datagram with nowhere to go.
    {
        QuerySock browser;
        // Neither a remote port nor a host is given, so the send fails. QuerySock passes over the
        // failure, while DownloadSock below raises it as a PlatformError.
        const int16_t i = browser.Create("Q3Query", "1", 0, 0, false, 1, "");
        EXPECT_NO_THROW(browser.SendData(i, "x", 0));
    }
    {
        DownloadSock updater;
        const int16_t i = updater.Create("U", "1", 0, 0, false, 1, "");
        EXPECT_NE(errorNumber([&] { updater.SendData(i, "x", 0); }), 0);
    }
    // A local port already taken: the Updater's Create fails and leaves the entry free.
    QUdpSocket taken;
    // Taken on all IPv4 addresses, so the port collides whichever local address the wrapper binds
    // to.
    ASSERT_TRUE(taken.bind(QHostAddress::AnyIPv4, 0));
    DownloadSock updater;
    EXPECT_EQ(
        errorNumber([&] { updater.Create("U", "1", taken.localPort(), 9, false, 1, "127.0.4.8"); }),
        10048);
    // The failed Create left no tag behind, so the next one gets index 0 and not 1.
    EXPECT_EQ(updater.Use(0), "");
    EXPECT_EQ(updater.Create("U", "2", 0, 9, false, 1, "127.0.4.8"), 0);
    // A listening stream socket never connects: sending on it fails at once.
    const int16_t l = updater.Create("U", "3", 0, 0, true, 0, "");
    // The fifth argument, true, makes Create listen instead of connecting to a remote host.
    EXPECT_EQ(updater.State(l), DownloadSock::SockState::Listening);
    EXPECT_EQ(errorNumber([&] { updater.SendData(l, "x", 1000); }), 40006);
}

namespace {

// A stream peer that answers every request with a fixed response, in pieces.
struct HttpPeer {
    QTcpServer server;
    std::vector<std::string> requests;
    std::vector<std::pair<int, QByteArray>> pieces; // delay in ms, bytes
    bool closeAfter = true;

    explicit HttpPeer(const char* address) {
        EXPECT_TRUE(server.listen(addr(address), 0));
        // Each readyRead is recorded as one request and starts the whole response again. The
        // delays of the pieces count from that moment, not from each other.
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* c = server.nextPendingConnection();
            // The client socket is the context of this handler and of the timers inside it, so
            // pieces not yet sent are dropped when it is destroyed. Each timer holds its own copy
            // of the bytes.
            QObject::connect(c, &QTcpSocket::readyRead, c, [this, c] {
                requests.push_back(c->readAll().toStdString());
                for (const auto& [delay, data] : pieces)
                    QTimer::singleShot(delay, c, [c, data] { c->write(data); });
                // Closes 20 ms after the last piece in the list, so pieces must be listed in order
                // of delay. With delays of 0 and 40 the connection closes at 60 ms.
                if (closeAfter && !pieces.empty())
                    QTimer::singleShot(pieces.back().first + 20, c,
                                       [c] { c->disconnectFromHost(); });
            });
        });
    }
    quint16 port() const { return server.serverPort(); }
};

// A listener that never accepts, its one-place queue already filled: the kernel
// leaves any further connection attempt unanswered, so it stays pending.
struct FullListener {
    int fd = -1;
    quint16 port = 0;
    QTcpSocket filler;

    explicit FullListener(const char* address) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, address, &a.sin_addr);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd, 0), 0);
        // The port was left at 0 for bind, so the system's choice is read back here. It comes in
        // network byte order and needs ntohs.
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        filler.connectToHost(addr(address), port);
        // The filler must have its place before the test connects, or the test's own attempt could
        // take it and complete.
        EXPECT_TRUE(waitUntil([&] { return filler.state() == QAbstractSocket::ConnectedState; }));
    }
    ~FullListener() { ::close(fd); }
};

} // namespace

TEST(SockStream, UpdaterSendsOnceConnectedAndTakesTheResponse) {
    HttpPeer peer("127.0.4.9");
    peer.pieces = {{0, "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n"}, {40, "body"}};
    DownloadSock s;
    Recorder events(s);
    const int16_t i =
        s.Create("HTTPDownload", "updates.txt", 0, peer.port(), false, 0, "127.0.4.9");
    EXPECT_NE(s.State(i), DownloadSock::SockState::Connected); // still on the way
    // Called while the connection is still being made. SendData waits for it, sends, and returns
    // with the socket connected. The time-out of 0 must not fire, although the response takes at
    // least 40 ms.
    s.SendData(i, "GET /updates/updates.txt HTTP/1.0\r\n\r\n", 0);
    EXPECT_EQ(s.State(i), DownloadSock::SockState::Connected);
    ASSERT_TRUE(waitUntil(
        [&] { return s.State(i) == DownloadSock::SockState::Closing; })); // the peer closed
    ASSERT_EQ(peer.requests.size(), 1u);
    EXPECT_EQ(peer.requests[0], "GET /updates/updates.txt HTTP/1.0\r\n\r\n");
    // At least two, because the pieces come 40 ms apart; TCP keeps no message bounds and may split
    // them further.
    ASSERT_GE(events.arrivals.size(), 2u);
    EXPECT_EQ(events.arrivals[0].use, "HTTPDownload");
    EXPECT_EQ(events.arrivals[0].info, "updates.txt");
    const std::string& peeked = s.PeekData(i);
    EXPECT_EQ(peeked, "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nbody");
    EXPECT_EQ(&peeked, &s.PeekData(i)); // the buffer itself, no copy
    EXPECT_EQ(s.GetData(i), "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nbody");
    EXPECT_TRUE(events.timeOuts.empty());
    s.Free(i);
    EXPECT_EQ(s.State(i), DownloadSock::SockState::Closed);
}

// Updater: the time-out runs from the send and every arrival restarts it.
TEST(SockStream, UpdaterTimeOutCountsFromTheLastArrival) {
    HttpPeer peer("127.0.4.10");
    // The connection stays open after the last piece, so that silence and not a close ends the
    // exchange.
    peer.closeAfter = false;
    peer.pieces = {{120, "a"}, {240, "b"}};
    DownloadSock s;
    Recorder events(s);
    size_t arrivalsAtTimeOut = 0;
    events.onTimeOut = [&](int) { arrivalsAtTimeOut = events.arrivals.size(); };
    const int16_t i = s.Create("HTTPDownload", "f", 0, peer.port(), false, 0, "127.0.4.10");
    // Without restarts the time-out would come at about 200 ms, with "a" alone received. The
    // arrivals at about 120 and 240 ms move it to about 320 and then 440, after both pieces.
    s.SendData(i, "GET", 200);
    ASSERT_TRUE(waitUntil([&] { return !events.timeOuts.empty(); }));
    EXPECT_EQ(arrivalsAtTimeOut, 2u);
    EXPECT_EQ(s.GetData(i), "ab");
}

TEST(SockStream, UpdaterRefusedConnectionFailsAtOnce) {
    quint16 closedPort = 0;
    {
        // Listening for a moment yields a port number, and closing the probe leaves nobody
        // listening there, so the connection is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(addr("127.0.4.11"), 0));
        closedPort = probe.serverPort();
    }
    DownloadSock s;
    Recorder events(s);
    const int16_t i = s.Create("HTTPDownload", "f", 0, closedPort, false, 0, "127.0.4.11");
    int number = 0;
    std::string description;
    try {
        // The time-out of ten seconds is far off; the refusal has to end the wait and reach the
        // caller as an exception.
        s.SendData(i, "GET", 10000);
    } catch (const PlatformError& e) {
        number = e.number();
        description = e.description();
    }
    EXPECT_EQ(number, 10061);
    EXPECT_FALSE(description.empty());
    // The entry stays in the error state until it is freed.
    EXPECT_EQ(s.State(i), DownloadSock::SockState::Error);
    EXPECT_TRUE(events.timeOuts.empty());
    s.Free(i);
    EXPECT_EQ(s.State(i), DownloadSock::SockState::Closed);
}

// A connection that never completes: the time-out ends the waiting SendData, which
// sends nothing, whether or not the handler frees the socket.
TEST(SockStream, UpdaterTimeOutEndsTheWaitForAConnection) {
    enum class Handler { Frees, KeepsSocket, DestroysWrapper };
    for (Handler handler : {Handler::Frees, Handler::KeepsSocket, Handler::DestroysWrapper}) {
        SCOPED_TRACE(static_cast<int>(handler));
        FullListener listener("127.0.4.12");
        ManualClock clock;
        // Held by pointer so that the time-out handler can destroy the wrapper while its SendData
        // is still on the stack.
        auto s = std::make_unique<DownloadSock>(clock);
        Recorder events(*s);
        events.onTimeOut = [&](int h) {
            if (handler == Handler::Frees)
                s->Free(static_cast<int16_t>(h));
            else if (handler == Handler::DestroysWrapper)
                s.reset();
        };
        const int16_t i = s->Create("HTTPDownload", "f", 0, listener.port, false, 0, "127.0.4.12");
        // A value that fails the check below if the timer's code never ran.
        size_t timeOutsBeforeDue = 99;
        // Runs inside SendData's wait for the connection.
        QTimer::singleShot(0, [&] {
            // The time-out of 300 must not have fired at 299, and the last millisecond brings it.
            clock.AdvanceMs(299);
            timeOutsBeforeDue = events.timeOuts.size();
            clock.AdvanceMs(1);
        });
        // The handler may have emptied s by the time SendData returns. SendData must then come
        // back without touching the destroyed object.
        c_Sock* raw = s.get();
        EXPECT_NO_THROW(raw->SendData(i, "GET", 300));
        EXPECT_EQ(timeOutsBeforeDue, 0u);
        ASSERT_EQ(events.timeOuts.size(), 1u);
        EXPECT_EQ(events.timeOuts[0].use, "HTTPDownload");
        // The wrapper no longer exists in the third case. Where the handler kept the socket, the
        // time-out has ended the wait but not the attempt to connect.
        if (handler != Handler::DestroysWrapper) {
            EXPECT_EQ(s->State(i), handler == Handler::Frees ? DownloadSock::SockState::Closed
                                                             : DownloadSock::SockState::Connecting);
        }
    }
}

TEST(SockBrowser, HandlerThatDestroysTheWrapperInsideArrivalIsSafe) {
    UdpPeer peer("127.0.4.13");
    peer.onDatagram = [&](const QNetworkDatagram&) {
        peer.reply("r1");
        peer.reply("r2");
    };
    auto s = std::make_unique<QuerySock>();
    Recorder events(*s);
    events.onArrival = [&](int) { s.reset(); };
    const int16_t i = s->Create("Q3Query", "1", 0, peer.port(), false, 1, "127.0.4.13");
    s->SendData(i, "x", 100);
    // Covers both the second reply and the 100 ms of the time-out; neither may be reported once
    // the wrapper is gone.
    Wait(0.2f);
    EXPECT_EQ(events.arrivals.size(), 1u);
    EXPECT_TRUE(events.timeOuts.empty());
}

namespace {
// Entries of one first tag on shared sockets; only replies that start with the entry's
// own token are taken, as a status query takes only its own challenge.
struct SharedSock {
    // The clock comes first because the wrapper is built with it; members are destroyed in reverse
    // order, so the clock also goes last.
    ManualClock clock;
    QuerySock s{clock};
    Recorder events{s};
    // Sharing is set for this first tag before any entry is created with it.
    SharedSock() { s.ShareDatagramSockets("Q3Query"); }
    // The token serves as the second tag and as the start that a datagram must have. The filter
    // keeps its own copy, since it is used after this call returns. A datagram shorter than the
    // token does not match.
    int16_t create(const std::string& token, const char* address, quint16 port) {
        const int16_t i = s.Create("Q3Query", token, 0, port, false, 1, address);
        s.SetDatagramFilter(i, [token](std::string_view datagram) {
            return datagram.substr(0, token.size()) == token;
        });
        return i;
    }
};
} // namespace

TEST(SockShared, EntriesShareOneSocketAndRepliesFindTheirEntry) {
    const char* const addresses[] = {"127.0.4.20", "127.0.4.21", "127.0.4.22"};
    std::vector<std::unique_ptr<UdpPeer>> peers;
    for (const char* address : addresses)
        peers.push_back(std::make_unique<UdpPeer>(address));
    SharedSock shared;
    QuerySock& s = shared.s;
    std::vector<int16_t> entries;
    for (size_t k = 0; k < peers.size(); ++k) {
        const std::string token = "t" + std::to_string(k);
        entries.push_back(shared.create(token, addresses[k], peers[k]->port()));
        EXPECT_EQ(s.State(entries.back()), QuerySock::SockState::Open);
        s.SendData(entries.back(), "ask " + token, 1000);
    }
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(peers.begin(), peers.end(), [](auto& p) { return !p->got.empty(); });
    }));
    // One socket of the system sent them all.
    for (auto& p : peers)
        EXPECT_EQ(p->got.at(0).senderPort(), peers[0]->got.at(0).senderPort());

    // A stranger, a peer's datagram that is not its entry's, and then the replies, last
    // peer first, each after its own wait.
    UdpPeer stranger("127.0.4.23");
    // Right token, wrong sender: the text fits entry 0, but the address is no peer's.
    stranger.sock.writeDatagram("t0 forged", peers[0]->got.back().senderAddress(),
                                quint16(peers[0]->got.back().senderPort()));
    // Known sender, wrong token: the address leads to entry 1, whose filter wants "t1". It must
    // not reach entry 0 either, though the token is that entry's.
    peers[1]->reply("t0 wrong entry");
    // Counts k down 2, 1, 0 while the clock reads 10, 20, 30, so the arrivals expected are 1, 2, 3
    // and the pings are 30, 20, 10 for entries 0, 1, 2.
    for (size_t k = peers.size(); k-- > 0;) {
        shared.clock.AdvanceMs(10);
        peers[k]->reply(bytes("t" + std::to_string(k) + " reply"));
        ASSERT_TRUE(waitUntil([&] { return shared.events.arrivals.size() == peers.size() - k; }));
        EXPECT_EQ(shared.events.arrivals.back().handle, entries[k]);
    }
    for (size_t k = 0; k < peers.size(); ++k) {
        EXPECT_EQ(s.GetData(entries[k]), "t" + std::to_string(k) + " reply");
        EXPECT_EQ(s.Ping(entries[k]), double(10 * (peers.size() - k)));
        EXPECT_EQ(s.Info(entries[k]), "t" + std::to_string(k));
    }
    shared.clock.AdvanceMs(5000);
    EXPECT_TRUE(shared.events.timeOuts.empty()); // every reply stopped its entry's timer
}

// Two entries that talk to the same peer sit on different sockets: each hears only
// what was sent to it, and the filter keeps a late reply to an earlier use of the peer
// from a later one.
TEST(SockShared, SamePeerTwiceAndLateRepliesOfAnEarlierUse) {
    UdpPeer peer("127.0.4.24");
    SharedSock shared;
    QuerySock& s = shared.s;
    const int16_t a = shared.create("a", "127.0.4.24", peer.port());
    const int16_t b = shared.create("b", "127.0.4.24", peer.port());
    s.SendData(a, "from a", 1000);
    s.SendData(b, "from b", 1000);
    ASSERT_TRUE(waitUntil([&] { return peer.got.size() == 2; }));
    // The sender address is the same for both entries, so separate sockets let a reply be told
    // apart by the port it is sent to.
    EXPECT_NE(peer.got[0].senderPort(), peer.got[1].senderPort());
    peer.reply("b one"); // to b's socket
    ASSERT_TRUE(waitUntil([&] { return shared.events.arrivals.size() == 1; }));
    EXPECT_EQ(shared.events.arrivals[0].handle, b);
    EXPECT_EQ(s.PeekData(a), "");

    // b's use ends inside its arrival and a new use with the same peer takes its place;
    // the earlier use's late reply is not the new one's.
    shared.events.onArrival = [&](int h) {
        // Acts just once, on the arrival of "b two": after that the entry's second tag is "c" and
        // the condition holds no more.
        if (h != b || s.Info(b) != "b")
            return;
        s.Free(b);
        EXPECT_EQ(shared.create("c", "127.0.4.24", peer.port()), b);
    };
    peer.reply("b two");
    // Still goes to the port that b sent from. The new use has sent nothing itself, yet takes this
    // reply, so it sits on the same shared socket as the use before it.
    peer.reply("c one");
    ASSERT_TRUE(waitUntil([&] { return shared.events.arrivals.size() == 3; }));
    EXPECT_EQ(s.Info(b), "c");
    // Nothing of "b two" is left in the buffer, although the index is the same.
    EXPECT_EQ(s.GetData(b), "c one");
    EXPECT_EQ(s.PeekData(a), "");
}

TEST(SockShared, HandlerThatDestroysTheWrapperInsideArrivalIsSafe) {
    UdpPeer peer("127.0.4.25");
    peer.onDatagram = [&](const QNetworkDatagram&) {
        peer.reply("x1");
        peer.reply("x2");
    };
    auto shared = std::make_unique<SharedSock>();
    // Kept outside SharedSock, because its own recorder is destroyed together with the wrapper.
    std::vector<Event> arrivals;
    QObject::connect(&shared->s, &c_Sock::DataArrival,
                     [&](const std::string& u, const std::string& i, int h) {
                         arrivals.push_back({u, i, h});
                         // Destroys the wrapper, its clock and its recorder from inside the
                         // signal, while x2 may already be waiting on the shared socket.
                         shared.reset();
                     });
    shared->s.SendData(shared->create("x", "127.0.4.25", peer.port()), "ask", 100);
    ASSERT_TRUE(waitUntil([&] { return !arrivals.empty(); }));
    // Gives x2 time to arrive, so that a second report would be seen.
    Wait(0.1f);
    EXPECT_EQ(arrivals.size(), 1u);
}
