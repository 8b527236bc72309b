/*
 * Checks when a completable's body runs, how its completion and error reach the subscriber, and
 * how completables chain and recover. The sources finish during subscribe, so the tests can
 * compare results right after it without waiting or driving a queue.
 */
#include "Support/Rx/Completable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Support/Rx/Testing/EventRecorder.h"

namespace rx {
namespace {

using test::TestError;

TEST(Completable, TheBodyRunsOnSubscriptionOnTheCallingThread) {
    std::vector<std::string> log;
    auto work = Completable::create([&log](const CompletableObserver& observer) {
        log.push_back("body");
        observer.onCompleted();
        return Disposables::create([&log] { log.push_back("body's disposable"); });
    });
    EXPECT_TRUE(log.empty());
    Disposable subscription = work.subscribe([&log] { log.push_back("completed"); });
    // The body completes before it returns its disposable, so "completed" comes second. The stream
    // has already ended when the disposable arrives, so it is disposed at once, without waiting
    // for subscription.dispose().
    EXPECT_EQ(log, (std::vector<std::string>{"body", "completed", "body's disposable"}));
    subscription.dispose();  // nothing more happens
    EXPECT_EQ(log.size(), 3u);
}

TEST(Completable, AnErrorWithoutAHandlerIsDropped) {
    bool completed = false;
    // Only a completion handler is passed; the error must neither call it nor escape from
    // subscribe.
    Completable::error(makeError(TestError::boom)).subscribe([&] { completed = true; });
    EXPECT_FALSE(completed);
}

TEST(Completable, AndThenRunsTheNextAfterCompletion) {
    std::vector<std::string> log;
    auto step = [&log](std::string name) {
        return Completable::create([&log, name](const CompletableObserver& observer) {
            log.push_back(name);
            observer.onCompleted();
            return Disposable();
        });
    };
    step("first").andThen(step("second")).subscribe([&] { log.push_back("done"); });
    // The subscriber's handler belongs to the whole chain, so "done" appears once, after both
    // steps, and not between them.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "done"}));
}

TEST(Completable, CatchErrorRecovers) {
    std::optional<TestError> caught;
    bool completed = false;
    Completable::error(makeError(TestError::other))
        .catchError([&](const Error& error) {
            // Recording the case shows that the handler received the original error, while the
            // empty completable turns the failure into a completion.
            caught = errorCase<TestError>(error);
            return Completable::empty();
        })
        .subscribe([&] { completed = true; });
    EXPECT_EQ(caught, TestError::other);
    EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace rx
