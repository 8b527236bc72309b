/*
 * Drives the storer with a fake lookup and a fake persister that the test also holds, so runs,
 * reads and writes can be counted. The answer can be changed between subscriptions, and a hook
 * lets a test act, or block, in the middle of a run. The tests follow the storer's one choice:
 * stored values are served as they are, otherwise a run looks up, stores and then delivers. The
 * others cover how often a failure is logged, and how subscribers and threads share a run.
 */
#include "TrackingIdentifier/QueryTIDGetterAndStorer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "Support/Logging/Testing/RecordingLogger.h"
#include "TrackingIdentifier/QuarantineQueryItemsGetterError.h"
#include "TrackingIdentifier/Testing/TIDDataPrinting.h"

namespace parvane {
namespace {

using platform::QueryItem;
using QueryItems = std::vector<QueryItem>;

// A lookup whose answer the test sets; counts its runs. `duringRun` lets a test act once while a run
// is in progress, before its result is delivered.
class FakeQueryItems final : public GetsDownloadQueryItems {
public:
    // The body sits inside create, so runs counts subscriptions and not calls of this method. It
    // captures this, so the fake has to live as long as the single can be subscribed to.
    rx::Single<QueryItems> getDownloadQueryItems() override {
        return rx::Single<QueryItems>::create([this](const rx::SingleObserver<QueryItems>& observer) {
            ++runs;
            // Once: the hook may subscribe again, which would run it again.
            if (auto during = std::exchange(duringRun, nullptr)) {
                during();
            }
            // Copied after the hook, so a hook may still change the answer, and a subscriber that
            // sets a new one does not disturb the list being delivered.
            const auto current = answer;
            if (auto* items = std::get_if<QueryItems>(&current)) {
                observer.onSuccess(*items);
            } else {
                observer.onFailure(rx::makeError(std::get<QuarantineQueryItemsGetterError>(current)));
            }
            return rx::Disposable();
        });
    }

    std::variant<QueryItems, QuarantineQueryItemsGetterError> answer = QueryItems{};
    std::function<void()> duringRun;
    std::atomic<int> runs = 0;
};

// Each persist replaces stored as a whole, absent values included, while persisted keeps every
// call in order. The mutex covers the two methods; tests read the fields directly, when no other
// thread is using them.
class FakePersister final : public PersistsTID {
public:
    void persist(const TIDData& tidData) override {
        std::lock_guard lock(mutex);
        persisted.push_back(tidData);
        stored = tidData;
    }
    PersistsTIDResult persistedTID() override {
        std::lock_guard lock(mutex);
        ++reads;
        // An outcome without values still sets stored, so it counts as tidSet and stops a later
        // storer from looking up.
        return stored ? PersistsTIDResult::tidSet(*stored) : PersistsTIDResult::tidNotYetSet();
    }

    std::mutex mutex;
    std::optional<TIDData> stored;
    std::vector<TIDData> persisted;
    int reads = 0;
};

struct Delivery {
    std::optional<TIDData> value;
    std::optional<QuarantineQueryItemsGetterError> error;
    int count = 0;
};

// As the callbacks refer to a local, the single has to deliver before subscribe returns, which the
// fakes do.
Delivery subscribe(const rx::Single<TIDData>& single) {
    Delivery delivery;
    single.subscribe(
        [&](const TIDData& data) {
            delivery.value = data;
            ++delivery.count;
        },
        [&](const rx::Error& error) {
            delivery.error = rx::errorCase<QuarantineQueryItemsGetterError>(error);
            ++delivery.count;
        });
    return delivery;
}

class QueryTIDGetterAndStorerTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeQueryItems> lookup_ = std::make_shared<FakeQueryItems>();
    std::shared_ptr<FakePersister> persister_ = std::make_shared<FakePersister>();
    std::shared_ptr<logging::RecordingLogger> logger_ = std::make_shared<logging::RecordingLogger>();
    // Declared last, because members are built in order and this one uses the three above.
    // Building it reads no preferences, so a test can still set persister_->stored first.
    QueryTIDGetterAndStorer storer_{lookup_, persister_, logger_};
};

TEST_F(QueryTIDGetterAndStorerTest, StoredValuesAreServedWithoutLookingUpOrWriting) {
    persister_->stored = TIDData{"T1", "C1", "M1"};
    // Differs from the stored values, so an answer taken from the lookup would show.
    lookup_->answer = QueryItems{{"tid", "OTHER"}};
    for (int i = 0; i < 3; ++i) {
        const auto delivery = subscribe(storer_.getAndStoreTID());
        EXPECT_EQ(delivery.value, (TIDData{"T1", "C1", "M1"}));
        EXPECT_EQ(delivery.count, 1);
    }
    EXPECT_EQ(lookup_->runs, 0);
    EXPECT_TRUE(persister_->persisted.empty());
    EXPECT_EQ(persister_->reads, 1);
}

TEST_F(QueryTIDGetterAndStorerTest, ALookupStoresItsAnswerBeforeDeliveringIt) {
    lookup_->answer = QueryItems{{"tid", "T1"}, {"campaign", "C1"}, {"mode", "M1"}};
    // Taken inside the callback: it would stay 0 if the value were delivered before it was stored.
    std::size_t persistedWhenDelivered = 0;
    storer_.getAndStoreTID().subscribe(
        [&](const TIDData&) { persistedWhenDelivered = persister_->persisted.size(); });
    EXPECT_EQ(persistedWhenDelivered, 1u);
    EXPECT_EQ(persister_->persisted, (std::vector<TIDData>{{"T1", "C1", "M1"}}));
}

TEST_F(QueryTIDGetterAndStorerTest, AnAnswerWithoutValuesIsStoredAsLookedUp) {
    lookup_->answer = QueryItems{};
    EXPECT_EQ(subscribe(storer_.getAndStoreTID()).value, TIDData{});
    // One write with every value absent, not no write: this is what marks the installation as
    // looked up.
    EXPECT_EQ(persister_->persisted, std::vector<TIDData>{TIDData{}});
}

TEST_F(QueryTIDGetterAndStorerTest, AFailedLookupStoresNothingIsLoggedAndRunsAgainNextTime) {
    lookup_->answer = QuarantineQueryItemsGetterError::SQLError(14);
    const auto failed = subscribe(storer_.getAndStoreTID());
    EXPECT_EQ(failed.count, 1);
    EXPECT_EQ(failed.error, QuarantineQueryItemsGetterError::SQLError(14));  // passed on unchanged
    EXPECT_TRUE(persister_->persisted.empty());
    EXPECT_FALSE(persister_->stored);
    EXPECT_TRUE(logger_->containsFrom("getAndStoreTID()", "SQLError(code: 14)"));
    EXPECT_EQ(logger_->count(), 1u);

    // Later in the same process, and on the next launch, the lookup runs again.
    lookup_->answer = QueryItems{{"tid", "T1"}};
    // The failed run has ended, so this subscription starts a new one on the same single.
    EXPECT_EQ(subscribe(storer_.getAndStoreTID()).value, (TIDData{"T1", std::nullopt, std::nullopt}));
    EXPECT_EQ(lookup_->runs, 2);

    // A new storer over the same persister acts as a new process: it reads the preferences again,
    // finds T1 and leaves the lookup alone.
    QueryTIDGetterAndStorer nextLaunch(lookup_, persister_, logger_);
    EXPECT_EQ(subscribe(nextLaunch.getAndStoreTID()).value, (TIDData{"T1", std::nullopt, std::nullopt}));
    EXPECT_EQ(lookup_->runs, 2);  // stored now: no third run
}

TEST_F(QueryTIDGetterAndStorerTest, AFailureIsLoggedOnceUntilItChangesOrAnAnswerComes) {
    using Answer = std::variant<QueryItems, QuarantineQueryItemsGetterError>;
    const auto noDatabase = QuarantineQueryItemsGetterError::missingDatabase();
    // Has the same code and text as noDatabase; the flag alone makes it a separate failure, logged
    // at info instead of debug.
    const auto cannotOpen = QuarantineQueryItemsGetterError::SQLError(14);  // there, but not a database file
    const auto busy = QuarantineQueryItemsGetterError::SQLError(5);
    struct Step {
        Answer answer;
        std::size_t debugLines;  // after the step, in all
        std::size_t infoLines;
        std::size_t warningLines;
    };
    // The counts are running totals. The second busy adds nothing; going back to noDatabase brings
    // debug to 2, because just the last failure is remembered. The empty answer clears that
    // memory, so the same failure is logged again and debug reaches 3.
    const std::vector<Step> steps = {
        {noDatabase, 1, 0, 0},   {noDatabase, 1, 0, 0}, {noDatabase, 1, 0, 0},  // the normal case, said once
        {busy, 1, 0, 1},         {busy, 1, 0, 1},        // a change is said, at warning
        {noDatabase, 2, 0, 1},                           // and a change back
        {QueryItems{}, 2, 0, 1}, {noDatabase, 3, 0, 1},  // after an answer, news again
        {cannotOpen, 3, 1, 1},                           // a file that is not one: info
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        lookup_->answer = steps[i].answer;
        subscribe(storer_.getAndStoreTID());
        EXPECT_EQ(logger_->count(logging::Level::debug), steps[i].debugLines);
        EXPECT_EQ(logger_->count(logging::Level::info), steps[i].infoLines);
        EXPECT_EQ(logger_->count(logging::Level::warning), steps[i].warningLines);
    }
    // The empty answer of step 6 is stored, yet steps 7 and 8 still look up: this storer chose its
    // chain at the first call.
    EXPECT_EQ(lookup_->runs, static_cast<int>(steps.size()));  // every ask still looks up
}

TEST_F(QueryTIDGetterAndStorerTest, TheBranchIsChosenOnceSoEachLaterSubscriptionLooksUpAgain) {
    lookup_->answer = QueryItems{{"tid", "T1"}};
    EXPECT_EQ(subscribe(storer_.getAndStoreTID()).value->tid, "T1");
    // T1 is stored by now, but the chain built at the first call is the lookup, so T2 is what
    // arrives.
    lookup_->answer = QueryItems{{"tid", "T2"}};
    EXPECT_EQ(subscribe(storer_.getAndStoreTID()).value->tid, "T2");
    EXPECT_EQ(lookup_->runs, 2);
    EXPECT_EQ(persister_->persisted.size(), 2u);
    EXPECT_EQ(persister_->reads, 1);  // the preferences were read once, at the first call
}

TEST_F(QueryTIDGetterAndStorerTest, ASubscriptionDuringARunJoinsItAndGetsItsOneResult) {
    lookup_->answer = QueryItems{{"tid", "T1"}};
    const auto single = storer_.getAndStoreTID();
    std::vector<TIDData> joined;
    // Subscribes to the single from inside its own run. Without share() this would start a run of
    // its own, giving two lookups and two writes.
    lookup_->duringRun = [&] { single.subscribe([&](const TIDData& data) { joined.push_back(data); }); };
    const auto first = subscribe(single);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(joined, (std::vector<TIDData>{{"T1", std::nullopt, std::nullopt}}));
    EXPECT_EQ(lookup_->runs, 1);
    EXPECT_EQ(persister_->persisted.size(), 1u);
}

TEST_F(QueryTIDGetterAndStorerTest, ASubscriptionDuringAFailingRunGetsTheFailure) {
    lookup_->answer = QuarantineQueryItemsGetterError::SQLError(5);
    const auto single = storer_.getAndStoreTID();
    std::optional<Delivery> joined;
    lookup_->duringRun = [&] {
        // Created in the hook, so the ASSERT below shows that the hook ran, and the count shows
        // that the failure reached this subscriber.
        joined = Delivery{};
        single.subscribe([&](const TIDData&) { ++joined->count; },
                         [&](const rx::Error& error) {
                             joined->error = rx::errorCase<QuarantineQueryItemsGetterError>(error);
                             ++joined->count;
                         });
    };
    EXPECT_EQ(subscribe(single).error, QuarantineQueryItemsGetterError::SQLError(5));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->count, 1);
    EXPECT_EQ(joined->error, QuarantineQueryItemsGetterError::SQLError(5));
    EXPECT_EQ(lookup_->runs, 1);
    // The logging step comes before share(), so it happens once per run, however many subscribers
    // there are.
    EXPECT_EQ(logger_->count(logging::Level::warning), 1u);  // one run, one line
}

TEST(QueryTIDGetterAndStorerThreads, ASubscriberOnAnotherThreadJoinsTheRunInProgress) {
    auto lookup = std::make_shared<FakeQueryItems>();
    auto persister = std::make_shared<FakePersister>();
    QueryTIDGetterAndStorer storer(lookup, persister, std::make_shared<logging::RecordingLogger>());
    lookup->answer = QueryItems{{"tid", "T1"}};

    std::promise<void> runStarted;
    std::promise<void> release;
    auto released = release.get_future().share();
    // Holds the run open on the runner thread: the first promise says that it has begun, the
    // second lets it end.
    lookup->duringRun = [&] {
        runStarted.set_value();
        released.wait();
    };
    const auto single = storer.getAndStoreTID();
    std::thread runner([&] { single.subscribe([](const TIDData&) {}); });
    // Has to come before the subscription below. If this thread subscribed first, it would start
    // the run itself and wait in the hook for a release that it alone can give.
    runStarted.get_future().wait();

    std::atomic<int> joinedCount = 0;
    std::optional<TIDData> joinedValue;
    single.subscribe([&](const TIDData& data) {
        joinedValue = data;
        ++joinedCount;
    });
    // Given after the second subscription; earlier, the run could end first and that subscription
    // would begin another.
    release.set_value();
    // The result is delivered on the runner thread, so joinedValue, which is not atomic, is read
    // after the join.
    runner.join();

    EXPECT_EQ(joinedCount, 1);
    EXPECT_EQ(joinedValue, (TIDData{"T1", std::nullopt, std::nullopt}));
    EXPECT_EQ(lookup->runs, 1);
}

TEST(QueryTIDGetterAndStorerThreads, ConcurrentFirstCallsBuildOneChain) {
    auto lookup = std::make_shared<FakeQueryItems>();
    auto persister = std::make_shared<FakePersister>();
    QueryTIDGetterAndStorer storer(lookup, persister, std::make_shared<logging::RecordingLogger>());
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // Calls without subscribing, so just the building of the chain is contested.
        threads.emplace_back([&] { (void)storer.getAndStoreTID(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Each build reads the preferences once. Without the storer's lock, several threads could find
    // no chain yet and each build one, and the count would be higher.
    EXPECT_EQ(persister->reads, 1);
}

}  // namespace
}  // namespace parvane
