// Requests to end from outside come as events of the loop, and a process then ends as
// the signal would have ended it.
#include "core/platform/TerminationSignals.h"

#include "core/platform/EventWait.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {
void (*handlerOf(int signalNumber))(int) {
    struct sigaction now {};
    ::sigaction(signalNumber, nullptr, &now);
    return now.sa_handler;
}
} // namespace

TEST(TerminationSignals, EachRequestArrivesOnTheEventLoop) {
    std::vector<int> seen;
    {
        TerminationSignals watcher;
        QObject::connect(&watcher, &TerminationSignals::Requested,
                         [&seen](int signalNumber) { seen.push_back(signalNumber); });
        for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
            const size_t before = seen.size();
            ASSERT_EQ(::raise(signalNumber), 0);
            // The handler has run, but nothing of the program's yet.
            EXPECT_EQ(seen.size(), before);
            const QDeadlineTimer limit(10000);
            while (seen.size() == before && !limit.hasExpired())
                Wait(0.01f);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{SIGTERM, SIGHUP, SIGINT}));
    // Without a watcher the signals do what they always do.
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        EXPECT_EQ(handlerOf(signalNumber), SIG_DFL);
}

TEST(TerminationSignals, EndBySignalEndsAsTheSignalWould) {
    EXPECT_EXIT(
        {
            TerminationSignals watcher;
            EndBySignal(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}
