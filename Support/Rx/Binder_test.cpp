/*
 * Checks that values sent through a subject reach a label on the main thread, and that a binding
 * does not keep its label alive. The tests connect texts to the label with textOf, send a value
 * and look at what the label recorded. Queued work moves only when a test drives it.
 */
#include "Support/Rx/Binder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Driver.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/Testing/EventRecorder.h"

namespace rx {
namespace {

struct Label {
    std::string text;
    bool setOnMain = true;
};

class BinderTest : public ::testing::Test {
protected:
    Binder<std::string> textOf(const std::shared_ptr<Label>& label) {
        return Binder<std::string>(label, [](Label& target, const std::string& text) {
            target.text = text;
            // Stays false after a single call off the main thread, so a later correct call cannot
            // hide it.
            target.setOnMain = target.setOnMain && dispatch::isMainThread();
        });
    }

    dispatch::DeterministicScope scope;
    dispatch::QueueRef background = dispatch::Queue::serial("background");
    std::shared_ptr<Label> label = std::make_shared<Label>();
    PublishSubject<std::string> texts;
    // Declared last, hence destroyed first: subscriptions end while the subject, label and queues
    // still exist.
    DisposeBag bag;
};

TEST_F(BinderTest, AppliesAtOnceOnTheMainThread) {
    texts.asObservable().bind(textOf(label)).disposed(bag);
    // No runUntilIdle follows, so the value must arrive before onNext returns.
    texts.onNext("hello");
    EXPECT_EQ(label->text, "hello");
}

TEST_F(BinderTest, AppliesOnTheMainThreadWhenValuesComeFromElsewhere) {
    texts.asObservable().bind(textOf(label)).disposed(bag);
    background->async([this] { texts.onNext("from background"); });
    dispatch::runUntilIdle();
    EXPECT_EQ(label->text, "from background");
    EXPECT_TRUE(label->setOnMain);
}

TEST_F(BinderTest, HoldsItsTargetWeakly) {
    std::weak_ptr<Label> weakLabel = label;
    Disposable binding = texts.asObservable().bind(textOf(label));
    // Drops the only owning reference; a binder holding a shared_ptr would keep weakLabel from
    // expiring.
    label.reset();
    EXPECT_TRUE(weakLabel.expired());
    texts.onNext("nobody listens");  // dropped, no crash
    binding.dispose();
}

TEST_F(BinderTest, IsDrivenByADriver) {
    texts.asObservable().asDriver("").drive(textOf(label)).disposed(bag);
    texts.onNext("driven");
    EXPECT_EQ(label->text, "driven");
}

}  // namespace
}  // namespace rx
