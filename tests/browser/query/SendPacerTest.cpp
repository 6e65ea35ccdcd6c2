// The pace of a refresh without a fixed number of queries in flight: its rate on the
// clock, its growth while answers come in time and its cut when they come late.
#include "browser/query/SendPacer.h"
#include "browser/query/QueryOptions.h"
#include "browser/query/c_Q3Net.h"
#include "core/SettingKeys.h"
#include "core/platform/EventWait.h"
#include "tests/ManualClock.h"
#include "tools/testnet/TestFleet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr int kTimeOutMs = 1000;
constexpr int64_t kMs = Clock::kNsPerMs;
const int kWindow = SendPacer::Tuning{}.window;

struct Paced {
    ManualClock clock;
    int readyCalls = 0;
    SendPacer pacer{clock, [this] { ++readyCalls; }};
    Paced() { pacer.Start(kTimeOutMs); }

    // Sends whatever the pace allows over ms, a millisecond at a time; the times they left.
    std::vector<int64_t> sendFor(int ms) {
        std::vector<int64_t> sent;
        for (int t = 0; t < ms; ++t) {
            while (pacer.Ready(0)) {
                pacer.Sent();
                sent.push_back(clock.NowNs());
            }
            clock.AdvanceMs(1);
        }
        return sent;
    }
    // n requests sent now and answered after waitMs each.
    void answer(int n, int waitMs) {
        const int64_t sent = clock.NowNs();
        clock.AdvanceMs(waitMs);
        for (int i = 0; i < n; ++i)
            pacer.Answered(sent);
    }
};
} // namespace

TEST(SendPacer, SendsAtItsRateAndCallsBackWhenTheNextMayGo) {
    Paced p;
    EXPECT_DOUBLE_EQ(p.pacer.Rate(), 500);
    // 500 a second: one every 2 ms, the first at once.
    const std::vector<int64_t> sent = p.sendFor(100);
    EXPECT_EQ(sent.size(), 50u);
    EXPECT_EQ(sent[1] - sent[0], 2 * kMs);
    EXPECT_GT(p.readyCalls, 40); // each refusal for the pace is followed by a call

    // An idle second saves up no more than 10 ms of sends.
    p.clock.AdvanceMs(1000);
    int burst = 0;
    for (; p.pacer.Ready(0); ++burst)
        p.pacer.Sent();
    EXPECT_EQ(burst, 5);

    // The receive buffers' room is a hard stop, with no call back: an answer reopens it.
    p.clock.AdvanceMs(1000);
    const int calls = p.readyCalls;
    EXPECT_FALSE(p.pacer.Ready(p.pacer.MostInFlight()));
    p.clock.AdvanceMs(1000);
    EXPECT_EQ(p.readyCalls, calls);
    EXPECT_TRUE(p.pacer.Ready(p.pacer.MostInFlight() - 1));
}

TEST(SendPacer, GrowsWhileAnswersComeInTimeUpToItsHighest) {
    Paced p;
    const int64_t first = p.clock.NowNs();
    p.answer(kWindow - 1, 100);
    EXPECT_DOUBLE_EQ(p.pacer.Rate(), 500);
    p.answer(1, 100);
    EXPECT_DOUBLE_EQ(p.pacer.Rate(), 1000);
    // Answers to what went before the faster pace do not speak for it.
    for (int i = 0; i < kWindow; ++i)
        p.pacer.Answered(first);
    EXPECT_DOUBLE_EQ(p.pacer.Rate(), 1000);
    for (int i = 0; i < 20; ++i)
        p.answer(kWindow, 50);
    EXPECT_DOUBLE_EQ(p.pacer.Rate(), SendPacer::Tuning{}.highestRate);
    // The faster pace shows at once.
    EXPECT_GE(p.sendFor(10).size(), 150u);

    // A few late answers (a lost datagram now and then) do not slow it.
    Paced q;
    for (int i = 0; i < 10; ++i) {
        q.answer(1, 600);
        q.answer(24, 50);
    }
    EXPECT_GT(q.pacer.Rate(), 500);
}

TEST(SendPacer, LateAnswersCutThePaceOnceAndItGrowsBackSlowly) {
    Paced p;
    p.answer(kWindow, 50);
    p.answer(kWindow, 50);
    ASSERT_DOUBLE_EQ(p.pacer.Rate(), 2000);
    const int64_t before = p.clock.NowNs();
    // Answers after half the time-out: the resend was needed.
    p.answer(6, 501);
    EXPECT_DOUBLE_EQ(p.pacer.Rate(), 1000);
    // More late answers to what went before the cut tell nothing new.
    for (int i = 0; i < 50; ++i)
        p.pacer.Answered(before);
    EXPECT_DOUBLE_EQ(p.pacer.Rate(), 1000);

    // Answers in time grow it again, by a tenth and only once a half time-out has passed
    // since the last change, so the late answers to the new pace can come first.
    p.answer(20, 100);
    EXPECT_DOUBLE_EQ(p.pacer.Rate(), 1000);
    p.answer(20, 400);
    EXPECT_DOUBLE_EQ(p.pacer.Rate(), 1100);
    p.answer(20, 100);
    EXPECT_DOUBLE_EQ(p.pacer.Rate(), 1100);

    // Late answers go on cutting it, never below the lowest rate.
    for (int i = 0; i < 20; ++i)
        p.answer(10, 600);
    EXPECT_DOUBLE_EQ(p.pacer.Rate(), SendPacer::Tuning{}.lowestRate);
    // A new refresh starts over.
    p.pacer.Start(kTimeOutMs);
    EXPECT_DOUBLE_EQ(p.pacer.Rate(), 500);
}

// The servers' usual pings show a queue on the way before anything is lost.
TEST(SendPacer, AnswersSlowerThanUsualCutThePaceUnlessAllAreSlowerAlike) {
    // Each answer (took ms, the server's usual ping) in turn; the rate after them.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> answers;
        double rate;
    } cases[] = {
        {"as usual", {{40, 30}, {120, 100}, {75, 60}}, 2000},
        {"another network: all 200 ms slower", {{230, 30}, {300, 100}, {260, 60}}, 2000},
        {"a queue grows: cut twice", {{40, 30}, {300, 100}, {260, 60}}, 125},
        {"usual pings unknown", {{40, -1}, {300, -1}, {260, -1}}, 2000},
        {"a usual ping beyond half the time-out", {{40, 30}, {300, 600}, {260, 700}}, 2000},
    };
    for (const auto& c : cases) {
        Paced p;
        for (int i = 0; i < 20; ++i) {
            const int64_t sent = p.clock.NowNs();
            const auto& [took, usual] = c.answers[size_t(i) % c.answers.size()];
            p.clock.AdvanceMs(took);
            p.pacer.Answered(sent, usual);
        }
        EXPECT_DOUBLE_EQ(p.pacer.Rate(), c.rate) << c.what;
    }
}

TEST(QueryOptions, QueriesInFlightFromTheSettings) {
    const struct {
        const char* stored;
        int16_t atATime;
    } cases[] = {
        {" auto ", QueryOptions::kAuto},
        {"20", 20},
        {"35 queries", 35},
        {"0", 1},
        {"Automatic", 1}, // no number
        {"99999", 32767},
    };
    for (const auto& c : cases) {
        WriteSetting(Setting::kQueriesAtATime, c.stored);
        EXPECT_EQ(QueryOptions::FromSettings().atATime, c.atATime) << c.stored;
    }
    EXPECT_TRUE(QueryOptions{}.Paced()); // a fresh settings file
}

// Silent servers cost one time-out in all, not one per window of queries.
TEST(PacedRefresh, SilentServersCostOneTimeOutInAll) {
    FleetOptions options;
    options.address = "127.0.141.1";
    options.firstPort = 31000;
    options.count = 60;
    TestFleet fleet;
    std::string error;
    ASSERT_TRUE(fleet.start(options, &error)) << error;
    for (int i = 0; i < 60; i += 2)
        fleet.setReply(i, "");

    ManualClock clock;
    c_Q3Net net(nullptr, clock);
    net.setListFile({});
    QueryOptions query;
    query.protocol = 71;
    query.timeOutMs = kTimeOutMs;
    ASSERT_TRUE(query.Paced());
    net.setOptions(query);
    for (int i = 0; i < fleet.count(); ++i)
        ASSERT_TRUE(net.AddServer(Q3::MakeRecord(fleet.addressOf(i), fleet.portOf(i))));
    std::vector<int16_t> queried, done;
    QObject::connect(&net, &c_Q3Net::ServerQueried, [&](int16_t s) { queried.push_back(s); });
    QObject::connect(&net, &c_Q3Net::QueryingDone, [&](int16_t n) { done.push_back(n); });
    net.setqfGameType("*");
    net.setqfModName("*");
    const int64_t start = clock.NowNs();
    net.QueryKnownServers();
    // The replies come in real time while the clock steps.
    int maxInFlight = 0;
    while (done.empty() && clock.NowNs() - start < 3000 * kMs) {
        clock.AdvanceMs(5);
        Wait(0.003f);
        maxInFlight = std::max<int>(maxInFlight, net.InFlight());
    }
    ASSERT_EQ(done, std::vector<int16_t>{60});
    EXPECT_EQ(queried.size(), 30u);
    // 60 requests at 500 a second take 120 ms; the last silent one then its time-out.
    EXPECT_LE(clock.NowNs() - start, (kTimeOutMs + 200) * kMs);
    EXPECT_GT(maxInFlight, 20);
}
