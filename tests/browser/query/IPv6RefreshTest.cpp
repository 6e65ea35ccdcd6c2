// A refresh over both address families: a master asked over IPv4 and IPv6, servers of both
// queried through the socket pools, the table saved and read back.
#include "browser/query/MasterLookup.h"
#include "browser/query/c_Q3Net.h"
#include "core/platform/DosPath.h"
#include "core/platform/EventWait.h"
#include "tests/ManualClock.h"
#include "tests/TestSupport.h"
#include "tools/testnet/TestFleet.h"
#include "tools/testnet/TestMaster.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
std::vector<std::string> recordsOf(const TestFleet& fleet) {
    std::vector<std::string> records;
    for (int i = 0; i < fleet.count(); ++i)
        records.push_back(MasterRecord(QHostAddress(QString::fromStdString(fleet.addressOf(i))),
                                       fleet.portOf(i)));
    return records;
}

class IPv6RefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        net = makeNet(Clock::Steady());
    }

    // Tests run beside each other: each one's network has ports of its own.
    void startNetwork(uint16_t firstPort) {
        startFleet(fleet4, "127.0.142.1", firstPort);
        startFleet(fleet6, "::1", uint16_t(firstPort + 10));
        MasterOptions options;
        options.address = "127.0.142.2";
        options.ipv6Address = "::1";
        options.port = uint16_t(firstPort + 20);
        options.records = recordsOf(fleet4);
        const std::vector<std::string> six = recordsOf(fleet6);
        options.records.insert(options.records.end(), six.begin(), six.end());
        std::string error;
        ASSERT_TRUE(master.start(options, &error)) << error;
    }

    std::unique_ptr<c_Q3Net> makeNet(Clock& time) {
        auto made = std::make_unique<c_Q3Net>(nullptr, time);
        made->setListFile(DosPath(dir.path()) + "\\slist.txt");
        QObject::connect(made.get(), &c_Q3Net::QueryingDone,
                         [this](int16_t total) { done.push_back(total); });
        QObject::connect(made.get(), &c_Q3Net::ServerQueried,
                         [this](int16_t s) { queried.push_back(s); });
        QObject::connect(made.get(), &c_Q3Net::MasterFailed,
                         [this](const std::string& which, const std::string& why) {
                             failed.push_back(which + ": " + why);
                         });
        return made;
    }

    void startFleet(TestFleet& fleet, const char* address, uint16_t port) {
        FleetOptions options;
        options.address = address;
        options.firstPort = port;
        options.count = 3;
        std::string error;
        ASSERT_TRUE(fleet.start(options, &error)) << error;
    }

    void refresh(AddressFamilies families, const std::string& masters) {
        QueryOptions options;
        options.protocol = 71;
        options.families = families;
        options.masters = ParseMasterList(masters);
        net->setOptions(options);
        bool force = true;
        net->QueryServerList(force);
        ASSERT_TRUE(WaitUntil([this] { return !done.empty(); }, 10000));
    }

    std::vector<std::string> tableTexts(const c_Q3Net& from) const {
        std::vector<std::string> texts;
        for (int16_t s = 0; s < from.ServerCount(); ++s)
            texts.push_back(from.Server(s).address.Text());
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<c_Q3Net> net;
    TestFleet fleet4, fleet6;
    TestMaster master;
    std::vector<int16_t> done, queried;
    std::vector<std::string> failed;
    const std::string plainRequest = "\xFF\xFF\xFF\xFFgetservers 71 empty full \r\n";
    const std::string extRequest = "\xFF\xFF\xFF\xFFgetserversExt Quake3Arena 71 empty full";
};
} // namespace

// Each address of the master gets its own request; the two lists merge without duplicates,
// every server of both families is queried once, and the saved table reads back the same.
TEST_F(IPv6RefreshTest, BothFamiliesFromOneMasterMergedQueriedAndSaved) {
    startNetwork(31420);
    refresh(AddressFamilies::Both, master.Text(false) + ";" + master.Text(true));
    std::vector<std::string> requests = master.requests();
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{plainRequest, extRequest}));
    const std::vector<std::string> all = {"127.0.142.1:31420", "127.0.142.1:31421",
                                          "127.0.142.1:31422", "[::1]:31430",
                                          "[::1]:31431",       "[::1]:31432"};
    EXPECT_EQ(tableTexts(*net), all);
    EXPECT_EQ(queried.size(), 6u);
    EXPECT_EQ(fleet4.requests(), 3u);
    EXPECT_EQ(fleet6.requests(), 3u);
    EXPECT_TRUE(failed.empty());
    for (int16_t s = 0; s < net->ServerCount(); ++s)
        EXPECT_NE(net->Server(s).name.find("Fleet"), std::string::npos)
            << net->Server(s).address.Text();

    const std::unique_ptr<c_Q3Net> later = makeNet(Clock::Steady());
    later->LoadServerList();
    EXPECT_EQ(tableTexts(*later), all);
}

// With IPv6 off nothing goes over it: not to the master's IPv6 address, not to an IPv6
// server the table holds; a master of IPv6 alone is told as failed.
TEST_F(IPv6RefreshTest, IPv4AloneSendsNothingOverIPv6) {
    startNetwork(31450);
    ASSERT_TRUE(net->AddServer(recordsOf(fleet6)[0]));
    refresh(AddressFamilies::IPv4, master.Text(false) + ";" + master.Text(true));
    EXPECT_EQ(master.requests(), std::vector<std::string>{plainRequest});
    EXPECT_EQ(failed, std::vector<std::string>{master.Text(true) + ": no IPv4 address"});
    EXPECT_EQ(fleet6.requests(), 0u);
    EXPECT_EQ(fleet4.requests(), 3u);
    EXPECT_EQ(queried.size(), 3u);
    EXPECT_FALSE(net->QueryOne(net->FindServer(recordsOf(fleet6)[0])));

    // IPv6 alone asks the master for IPv6 servers over IPv6 only.
    done.clear();
    queried.clear();
    refresh(AddressFamilies::IPv6, master.Text(false) + ";" + master.Text(true));
    EXPECT_EQ(master.requests().back(),
              "\xFF\xFF\xFF\xFFgetserversExt Quake3Arena 71 empty full ipv6");
    EXPECT_EQ(master.requests().size(), 2u);
    EXPECT_EQ(fleet4.requests(), 3u);
    EXPECT_EQ(queried.size(), 3u);
}

// A family the machine cannot reach fails at once: the refresh ends long before a query's
// time-out, on a clock that moves only a few milliseconds.
TEST_F(IPv6RefreshTest, UnreachableFamilyIsNotWaitedFor) {
    net = makeNet(clock);
    QueryOptions options;
    options.timeOutMs = 5000;
    net->setOptions(options);
    // An IPv4-mapped address has no route on an IPv6-only socket.
    const std::string unreachable = Q3::AddressRecord("[::ffff:127.0.142.9]:27960");
    ASSERT_TRUE(net->AddServer(unreachable));
    net->setqfGameType("*");
    net->setqfModName("*");
    net->QueryKnownServers();
    for (int step = 0; step < 5 && done.empty(); ++step) {
        Wait(0.01f);
        clock.AdvanceMs(1);
    }
    EXPECT_EQ(done, std::vector<int16_t>{1});
    EXPECT_TRUE(queried.empty());
}

TEST(MasterLookup, KeepsTheFamiliesAsked) {
    const QList<QHostAddress> found = {QHostAddress("127.0.142.5"), QHostAddress("::1"),
                                       QHostAddress("127.0.142.5")};
    struct Case {
        AddressFamilies families;
        std::vector<std::string> kept;
        std::string error;
    };
    const Case cases[] = {
        {AddressFamilies::Both, {"127.0.142.5", "::1"}, ""},
        {AddressFamilies::IPv4, {"127.0.142.5"}, ""},
        {AddressFamilies::IPv6, {"::1"}, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        std::vector<std::string> kept;
        for (const QHostAddress& a : MasterLookup::OfFamilies(found, c.families, error))
            kept.push_back(a.toString().toStdString());
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_TRUE(
        MasterLookup::OfFamilies({QHostAddress("::1")}, AddressFamilies::IPv4, error).empty());
    EXPECT_EQ(error, "no IPv4 address");
}
