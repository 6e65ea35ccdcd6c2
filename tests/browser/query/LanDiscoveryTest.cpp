// The local-network search on loopback: the interfaces are named by the test, the
// "broadcast" address of its interface is a loopback address where the test listens.
#include "browser/query/LanDiscovery.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/c_Q3Net.h"
#include "core/platform/EventWait.h"
#include "core/platform/NetworkInterfaces.h"
#include "tests/ManualClock.h"
#include "tests/browser/query/WaitFor.h"
#include "tools/testnet/TestFleet.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
const char* const kOwn = "127.0.143.1";
constexpr int kPrefix = 25; // 127.0.143.0 to 127.0.143.127
const LanPorts kPorts{27960, 27963};

std::unique_ptr<QUdpSocket> boundSocket(const char* address, uint16_t port) {
    auto socket = std::make_unique<QUdpSocket>();
    EXPECT_TRUE(socket->bind(QHostAddress(QLatin1String(address)), port)) << address << ":" << port;
    return socket;
}

std::string answer(const std::string& challenge, const std::string& name = "Lan Arena") {
    return "\xFF\xFF\xFF\xFFinfoResponse\n\\g_humanplayers\\2\\hostname\\" + name +
           "\\protocol\\71\\challenge\\" + challenge;
}

class LanDiscoveryTest : public ::testing::Test {
protected:
    // The interface's broadcast address is one where a test listens, its own to each test.
    void SetUp() override { NetworkInterfaces::setCurrent(&interfaces); }
    void broadcastTo(const char* address) {
        interfaces = NamedNetworkInterfaces{{{"test0", QHostAddress(QLatin1String(kOwn)), kPrefix,
                                              QHostAddress(QLatin1String(address))}}};
    }
    void TearDown() override { NetworkInterfaces::setCurrent(before); }

    // Starts the search and returns the challenge of the question that reached port.
    std::string start(LanDiscovery& lan, QUdpSocket& listener, size_t limit = 100,
                      const LanPorts& ports = kPorts) {
        QObject::connect(&lan, &LanDiscovery::ServerFound,
                         [this](const Q3::ServerAddress& address, const Q3::InfoReply& info) {
                             found.push_back(address.Text());
                             humans = info.humans.value_or(-1);
                         });
        QObject::connect(&lan, &LanDiscovery::Finished, [this] { ++finished; });
        lan.Start(ports, 2000, limit);
        EXPECT_TRUE(waitFor([&] { return listener.hasPendingDatagrams(); }));
        const QNetworkDatagram question = listener.receiveDatagram();
        asker = question.senderAddress();
        askerPort = quint16(question.senderPort());
        const std::string request = question.data().toStdString();
        const std::string prefix = "\xFF\xFF\xFF\xFFgetinfo ";
        EXPECT_EQ(request.substr(0, prefix.size()), prefix);
        return request.substr(prefix.size());
    }

    // Sends datagram to the search from address:port.
    void send(const char* address, uint16_t port, const std::string& datagram) {
        auto from = boundSocket(address, port);
        from->writeDatagram(QByteArray::fromStdString(datagram), asker, askerPort);
    }

    QHostAddress asker;
    quint16 askerPort = 0;
    NetworkInterfaces* before = &NetworkInterfaces::current();
    NamedNetworkInterfaces interfaces;
    ManualClock clock;
    std::vector<std::string> found;
    int64_t humans = -1;
    int finished = 0;
};
} // namespace

TEST_F(LanDiscoveryTest, OnlyAnswersWithTheChallengeFromAPortAndSubnetAskedCount) {
    broadcastTo("127.0.143.20");
    auto listener = boundSocket("127.0.143.20", 27961);
    LanDiscovery lan(clock);
    const std::string challenge = start(lan, *listener);
    ASSERT_GE(challenge.size(), 8u);

    struct Case {
        const char* address;
        uint16_t port;
        std::string datagram;
    };
    const Case cases[] = {
        {"127.0.143.22", 27960, answer(challenge + "x")}, // another challenge
        {"127.0.143.23", 27999, answer(challenge)},       // a port not asked
        {"127.0.143.200", 27961, answer(challenge)},      // outside the subnet
        {"127.0.143.24", 27962, "\xFF\xFF\xFF\xFFstatusResponse\n\\challenge\\" + challenge},
        {"127.0.143.21", 27963, answer(challenge)}, // the one server, twice
        {"127.0.143.21", 27963, answer(challenge, "Again")},
    };
    for (const Case& c : cases)
        send(c.address, c.port, c.datagram);
    send("127.0.143.25", 27960, answer(challenge));
    ASSERT_TRUE(waitFor([&] { return found.size() >= 2; }));
    Wait(0.1f);
    EXPECT_EQ(found, (std::vector<std::string>{"127.0.143.21:27963", "127.0.143.25:27960"}));
    EXPECT_EQ(humans, 2);

    // The second question goes at half the window, with the same challenge; at its end
    // the search is over and answers are dropped.
    clock.AdvanceMs(1000);
    ASSERT_TRUE(waitFor([&] { return listener->hasPendingDatagrams(); }));
    EXPECT_EQ(listener->receiveDatagram().data().toStdString(), Q3::InfoRequest(challenge));
    clock.AdvanceMs(1000);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(lan.Active());
    send("127.0.143.26", 27960, answer(challenge));
    Wait(0.1f);
    EXPECT_EQ(found.size(), 2u);
}

TEST_F(LanDiscoveryTest, AFloodOfAnswersIsBoundedAndDoesNotStall) {
    broadcastTo("127.0.143.40");
    auto listener = boundSocket("127.0.143.40", 27960);
    LanDiscovery lan(clock);
    const std::string challenge = start(lan, *listener, 50);
    // 10 000 answers from 280 sources, each answering many times.
    std::vector<std::unique_ptr<QUdpSocket>> sources;
    for (int host = 41; host <= 110; ++host)
        for (uint16_t port = kPorts.first; port <= kPorts.last; ++port)
            sources.push_back(boundSocket(("127.0.143." + std::to_string(host)).c_str(), port));
    const QByteArray datagram = QByteArray::fromStdString(answer(challenge));
    for (int sent = 0; sent < 10000;) {
        for (auto& source : sources)
            if (sent++ < 10000)
                source->writeDatagram(datagram, asker, askerPort);
        Wait(0.01f);
    }
    Wait(0.1f);
    EXPECT_EQ(found.size(), 50u);
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()).size(), found.size());
    clock.AdvanceMs(2000);
    EXPECT_EQ(finished, 1);
}

// IPv6: the test's interface names ::1 as its group; the one server answers from a port
// asked, on ports of their own so that nothing else on ::1 is asked.
TEST_F(LanDiscoveryTest, TheIPv6GroupIsAskedAndAnsweredAsTheBroadcast) {
    const LanPorts ports{31760, 31763};
    interfaces = NamedNetworkInterfaces{
        {{"test6", QHostAddress::LocalHostIPv6, 128, QHostAddress::LocalHostIPv6}}};
    auto listener = boundSocket("::1", 31762);
    LanDiscovery lan(clock);
    lan.Start(ports, 2000, 100, Q3::AddressFamilies::IPv4);
    EXPECT_FALSE(lan.Active()) << "\"Use IPv6\" off: nothing to ask";
    const std::string challenge = start(lan, *listener, 100, ports);
    EXPECT_TRUE(asker.protocol() == QAbstractSocket::IPv6Protocol)
        << asker.toString().toStdString();
    send("::1", 31799, answer(challenge));       // a port not asked
    send("::1", 31761, answer(challenge + "x")); // another challenge
    // The server answers from the socket that was asked.
    listener->writeDatagram(QByteArray::fromStdString(answer(challenge)), asker, askerPort);
    ASSERT_TRUE(waitFor([&] { return !found.empty(); }));
    Wait(0.1f);
    EXPECT_EQ(found, std::vector<std::string>{"[::1]:31762"});
}

// An answer counts from the interface's network, or from its own link: a link-local
// address is on every link, so its scope must name this interface.
TEST(LanInterface, OnItsLinkOrNetwork) {
    const LanInterface six{"lan0", QHostAddress(QStringLiteral("fd43::1")), 64, LanMulticastGroup(),
                           7};
    const LanInterface linkLocal{"lan0", QHostAddress(QStringLiteral("fe80::1%lan0")), 64,
                                 LanMulticastGroup(), 7};
    struct Case {
        const LanInterface& interface;
        const char* from;
        bool onLink;
    };
    const Case cases[] = {
        {six, "fd43::99", true},         {six, "fd43:0:0:1::99", false},
        {six, "10.0.0.1", false},        {linkLocal, "fe80::2%lan0", true},
        {linkLocal, "fe80::2%7", true},  {linkLocal, "fe80::2%lan1", false},
        {linkLocal, "fe80::2%8", false}, {linkLocal, "fd43::99", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.interface.OnLink(QHostAddress(QLatin1String(c.from))), c.onLink) << c.from;
    EXPECT_TRUE(six.IsIPv6());
    EXPECT_EQ(LanMulticastGroup().toString(), QStringLiteral("ff04::696f:7175:616b:6533"));
}

TEST_F(LanDiscoveryTest, NoInterfaceAsksNothing) {
    NamedNetworkInterfaces none;
    NetworkInterfaces::setCurrent(&none);
    LanDiscovery lan(clock);
    lan.Start(kPorts, 2000, 100);
    EXPECT_FALSE(lan.Active());
}

TEST_F(LanDiscoveryTest, LanServersAreListedMarkedAndEndTheRefreshWhileTheMastersAreSilent) {
    const char* const fleetAddress = "127.0.143.120";
    broadcastTo(fleetAddress);
    TestFleet fleet;
    FleetOptions servers;
    servers.address = fleetAddress;
    servers.firstPort = 27961;
    servers.count = 2;
    std::string error;
    ASSERT_TRUE(fleet.start(servers, &error)) << error;
    auto master = boundSocket("127.0.143.121", 27950); // reads and never answers

    c_Q3Net net;
    net.setListFile({});
    net.setMasterTiming(1500, 10);
    QueryOptions options;
    options.protocol = 71;
    options.timeOutMs = 1000;
    options.lan = true;
    options.lanPorts = kPorts;
    options.masters = ParseMasterList("127.0.143.121:27950");
    net.setOptions(options);
    std::vector<int16_t> queried;
    int done = 0;
    int askingMaster = 0;
    QObject::connect(&net, &c_Q3Net::ServerQueried, [&](int16_t s) { queried.push_back(s); });
    QObject::connect(&net, &c_Q3Net::QueryingDone, [&](int16_t) { ++done; });
    QObject::connect(&net, &c_Q3Net::QueryingMaster, [&] { ++askingMaster; });
    bool force = true;
    net.QueryServerList(force);
    ASSERT_TRUE(waitFor([&] { return done > 0; }));
    EXPECT_EQ(askingMaster, 1) << "no second ask: the local network had servers";
    EXPECT_TRUE(master->hasPendingDatagrams());
    ASSERT_EQ(queried.size(), 2u);
    for (const int16_t s : queried) {
        EXPECT_TRUE(net.OnLocalNetwork(s));
        EXPECT_EQ(net.Humans(s), 0);
        EXPECT_EQ(net.Server(s).address.HostText(), fleetAddress);
        // Its own status query's ping, which a ping limit judges as any other.
        EXPECT_LT(net.Server(s).ping.value_or(options.timeOutMs), options.timeOutMs);
    }
    EXPECT_GE(fleet.requests(), 4u); // two questions, two status queries at least
}

TEST(LanPorts, ARangeOrOnePortOfAtMost64) {
    struct Case {
        const char* text;
        int first; // 0: no range
        int last;
    };
    const Case cases[] = {
        {"27960-27963", 27960, 27963},
        {" 27961 ", 27961, 27961},
        {"27960 - 27962", 27960, 27962},
        {"1-64", 1, 64},
        {"65535", 65535, 65535},
        {"1-65", 0, 0},
        {"0-3", 0, 0},
        {"27963-27960", 0, 0},
        {"65536", 0, 0},
        {"27960-", 0, 0},
        {"1-2-3", 0, 0},
        {"port", 0, 0},
    };
    for (const Case& c : cases) {
        const auto ports = LanPorts::Parse(c.text);
        EXPECT_EQ(ports ? int(ports->first) : 0, c.first) << c.text;
        EXPECT_EQ(ports ? int(ports->last) : 0, c.last) << c.text;
    }
}

TEST_F(LanDiscoveryTest, WithNothingOnTheLocalNetworkSilentMastersAreAskedAgainAsBefore) {
    broadcastTo("127.0.143.130"); // nobody there
    auto master = boundSocket("127.0.143.131", 27950);
    c_Q3Net net(nullptr, clock);
    net.setListFile({});
    // The master gives up before the search ends, as a master whose name is not found does.
    net.setMasterTiming(200, 10);
    QueryOptions options;
    options.timeOutMs = 1000;
    options.lanPorts = kPorts;
    options.masters = ParseMasterList("127.0.143.131:27950");
    net.setOptions(options);
    int done = 0;
    int askingMaster = 0;
    QObject::connect(&net, &c_Q3Net::QueryingDone, [&](int16_t) { ++done; });
    QObject::connect(&net, &c_Q3Net::QueryingMaster, [&] { ++askingMaster; });
    bool force = true;
    net.QueryServerList(force);
    for (const double ms : {300.0, 1000.0, 10000.0}) { // the master's end, the search's, the pause
        clock.AdvanceMs(ms);
        Wait(0.05f);
    }
    EXPECT_EQ(done, 0);
    EXPECT_GE(askingMaster, 2);
}
