#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Support/Dispatch/ThreadTestSupport.h"

// Senders on several threads at once against a client that starts and stops while they send. Each
// send is recorded with the phase of the client seen just before it began and just after it
// returned, which tells what the client must have done with it:
//
//     usageanalytics::testing::RacingSenders senders(4, [&](int thread, int index) { ...send... });
//     ASSERT_TRUE(senders.run([&] { client.start(); }, [&] { client.stop(); }));
//     for (const auto& send : senders.records()) { if (send.mustBeKept()) ... }
namespace usageanalytics::testing {

enum class Phase { beforeStart, starting, started, stopping, stopped };

struct Send {
    int thread = 0;
    int index = 0;
    Phase before = Phase::beforeStart;
    Phase after = Phase::beforeStart;

    // Begun and ended while the client was started and not yet stopping.
    bool mustBeKept() const { return before >= Phase::started && after <= Phase::started; }
    // Ended before the start began, or begun once the stop had ended.
    bool mustBeDropped() const { return after == Phase::beforeStart || before == Phase::stopped; }
};

class RacingSenders {
public:
    RacingSenders(int threads, std::function<void(int thread, int index)> send)
        : threads_(threads), send_(std::move(send)), sends_(static_cast<std::size_t>(threads)) {}

    // Lets the senders go, starts the client once every sender has sent before the start, stops it
    // once every sender has sent a few times while it was started, and ends the senders once each
    // has sent after the stop. False when a sender made no progress within the bound.
    bool run(const std::function<void()>& start, const std::function<void()>& stop) {
        std::vector<std::thread> senders;
        for (int thread = 0; thread < threads_; ++thread) {
            senders.emplace_back([this, thread] { sendUntilDone(thread); });
        }
        bool progressed = everySenderSends(Phase::beforeStart);
        phase_ = Phase::starting;
        start();
        phase_ = Phase::started;
        progressed = everySenderSends(Phase::started) && progressed;
        phase_ = Phase::stopping;
        stop();
        phase_ = Phase::stopped;
        progressed = everySenderSends(Phase::stopped) && progressed;
        done_ = true;
        for (auto& sender : senders) {
            sender.join();
        }
        return progressed;
    }

    // Every send, once run() has returned.
    std::vector<Send> records() const {
        std::vector<Send> all;
        for (const auto& ofThread : sends_) {
            all.insert(all.end(), ofThread.begin(), ofThread.end());
        }
        return all;
    }

private:
    static constexpr int sendsPerPhase = 20;

    void sendUntilDone(int thread) {
        auto& mine = sends_[static_cast<std::size_t>(thread)];
        for (int index = 0; !done_; ++index) {
            Send send{thread, index, phase_.load(), Phase::beforeStart};
            send_(thread, index);
            send.after = phase_.load();
            mine.push_back(send);
            if (send.before == send.after) {
                sentInPhase_[static_cast<std::size_t>(send.before)].fetch_add(1);
            }
        }
    }

    // Waits until the senders have sent, between them, a few times per sender wholly in `phase`.
    bool everySenderSends(Phase phase) {
        auto& count = sentInPhase_[static_cast<std::size_t>(phase)];
        return dispatch::testing::eventually([&] { return count.load() >= sendsPerPhase * threads_; });
    }

    const int threads_;
    const std::function<void(int, int)> send_;
    std::vector<std::vector<Send>> sends_;
    std::atomic<Phase> phase_{Phase::beforeStart};
    std::atomic<bool> done_{false};
    std::atomic<int> sentInPhase_[5] = {};
};

// Checks what the client kept of each send against the phases around it: a send is kept at most
// once, always when it ran wholly while started, never when it ended before the start or began after
// the stop. `kept` counts the kept events by (thread, index).
inline void expectEachSendKeptAsItsPhasesSay(const std::vector<Send>& sends,
                                             const std::map<std::pair<int, int>, int>& kept) {
    for (const auto& send : sends) {
        auto found = kept.find({send.thread, send.index});
        const int count = found == kept.end() ? 0 : found->second;
        EXPECT_LE(count, 1) << "thread " << send.thread << " index " << send.index;
        if (send.mustBeKept()) {
            EXPECT_EQ(count, 1) << "thread " << send.thread << " index " << send.index;
        }
        if (send.mustBeDropped()) {
            EXPECT_EQ(count, 0) << "thread " << send.thread << " index " << send.index;
        }
    }
}

}  // namespace usageanalytics::testing
