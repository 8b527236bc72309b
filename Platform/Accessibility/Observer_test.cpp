/*
 * Exercises accessibility observers against the headless desktop, from creation and registration
 * to delivery and its end. A typical test launches an application, registers an observer, changes
 * windows through the desktop and calls settle() to let the main run loop deliver; it then
 * compares the recorded notifications, in order, with the expected list. Changes made before
 * settle() are only signalled, which the tests use to end a registration, or to pile up changes,
 * between signal and delivery. Other tests inject failures or revoke permission and check the
 * returned errors.
 */
#include "Platform/Accessibility/Observer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/Names.h"
#include "Platform/Headless/HeadlessTestFixture.h"

namespace platform::headless {
namespace {

using ax::Error;

// The defaulted comparison lets a test check a whole vector at once: the elements, the names,
// their order and that nothing extra was heard.
struct Heard {
    ax::Element element;
    std::string notification;
    bool operator==(const Heard&) const = default;
};

// Observers made by observe() share the one heard list, so a test with two of them must empty the
// list or release an observer to tell them apart. The callback captures the fixture and must not
// run after it is gone.
class ObserverTest : public HeadlessDesktopTest {
protected:
    // An observer of `pid` that records what it hears, registered for `names` on `element`, its
    // source attached to the main run loop.
    std::shared_ptr<ax::Observer> observe(Pid pid,
                                          const ax::Element& element,
                                          std::vector<std::string> names) {
        auto [error, observer] =
            ax::Observer::create(pid, [this](ax::Observer&, const ax::Element& notified,
                                             const std::string& name, const ax::Observer::Context&) {
                // Once false it stays false, so one check at the end of a test covers each
                // callback before it.
                onMainThread = onMainThread && dispatch::isMainThread();
                heard.push_back({notified, name});
            });
        EXPECT_EQ(error, Error::success);
        for (const auto& name : names) {
            EXPECT_EQ(observer->addNotification(element, name, {}), Error::success);
        }
        dispatch::RunLoop::main().addSource(observer->runLoopSource());
        // The caller has to keep this pointer: the run-loop events hold the observer only weakly,
        // and releasing it ends delivery.
        return observer;
    }

    std::vector<Heard> heard;
    bool onMainThread = true;
};

TEST_F(ObserverTest, NotificationsArriveOnTheMainRunLoopOnlyWhenItRuns) {
    auto app = launchApp("Safari", {"Docs"});
    auto observer =
        observe(app.pid, app.element(), {"AXWindowCreated", "AXFocusedWindowChanged", "AXMainWindowChanged"});

    WindowNumber notes = openWindow(app.pid, "Notes");
    // The three notifications are signalled by now, but nothing has run the main loop, so the
    // callback has not been called.
    EXPECT_TRUE(heard.empty());
    settle();
    auto element = windowElement(notes);
    EXPECT_EQ(heard, (std::vector<Heard>{{element, "AXWindowCreated"},
                                         {element, "AXFocusedWindowChanged"},
                                         {element, "AXMainWindowChanged"}}));
    EXPECT_TRUE(onMainThread);
}

TEST_F(ObserverTest, ApplicationRegistrationHearsEveryWindowAndWindowRegistrationOnlyItsOwn) {
    auto app = launchApp("Safari", {"Docs", "Mail"});
    auto wholeApp = observe(app.pid, app.element(), {"AXTitleChanged"});
    std::vector<Heard> heardByApp;
    settle();

    desktop.retitleWindow(app.windows[0], "Docs – 2");
    desktop.retitleWindow(app.windows[1], "Mail – 1");
    settle();
    // Keeps the first round for the check below and empties heard for the second round in one
    // step.
    heardByApp.swap(heard);

    auto oneWindow = observe(app.pid, windowElement(app.windows[1]), {"AXTitleChanged"});
    // Without this release the application-wide registration would add both retitles of the second
    // round to the shared list, hiding whether the window registration heard only its own.
    wholeApp.reset();
    desktop.retitleWindow(app.windows[0], "Docs – 3");
    desktop.retitleWindow(app.windows[1], "Mail – 2");
    settle();

    EXPECT_EQ(heardByApp, (std::vector<Heard>{{windowElement(app.windows[0]), "AXTitleChanged"},
                                              {windowElement(app.windows[1]), "AXTitleChanged"}}));
    EXPECT_EQ(heard, (std::vector<Heard>{{windowElement(app.windows[1]), "AXTitleChanged"}}));
}

// One observer registered on a window and on its application hears a notification once per
// registration; a registration removed, or one for another notification, hears nothing; and a
// registration made again after its removal hears again.
TEST_F(ObserverTest, EachRegistrationHearsOnceAndARemovedOneNoMore) {
    auto app = launchApp("Safari", {"Docs", "Mail"});
    auto window = windowElement(app.windows[0]);
    auto observer = observe(app.pid, window, {"AXTitleChanged", "AXUIElementDestroyed"});
    // The same observer now has two title registrations that match the Docs window, one directly
    // and one through its process.
    ASSERT_EQ(observer->addNotification(app.element(), "AXTitleChanged", {}), Error::success);
    settle();

    desktop.retitleWindow(app.windows[0], "Docs – 2");
    settle();
    // Both entries name the window: the callback receives the element that changed, not the
    // application element registered on.
    EXPECT_EQ(heard, (std::vector<Heard>{{window, "AXTitleChanged"}, {window, "AXTitleChanged"}}));

    heard.clear();
    ASSERT_EQ(observer->removeNotification(window, "AXTitleChanged"), Error::success);
    ASSERT_EQ(observer->removeNotification(app.element(), "AXTitleChanged"), Error::success);
    desktop.retitleWindow(app.windows[0], "Docs – 3");
    settle();
    // The registration for AXUIElementDestroyed is still in place, and a title change does not
    // reach it.
    EXPECT_TRUE(heard.empty());

    ASSERT_EQ(observer->addNotification(window, "AXTitleChanged", {}), Error::success);
    // Only the window registration was made again, so this change of the other window must leave
    // no entry.
    desktop.retitleWindow(app.windows[1], "Mail – 2");
    desktop.retitleWindow(app.windows[0], "Docs – 4");
    settle();
    EXPECT_EQ(heard, (std::vector<Heard>{{window, "AXTitleChanged"}}));
}

// A window retitled many times before the main thread gets to it is heard once, and the title then
// read is the latest; a change while the callback runs is heard anew.
TEST_F(ObserverTest, AFloodOfTitleChangesWaitsAsOneNotificationPerWindow) {
    auto app = launchApp("Safari", {"Docs", "Mail"});
    std::vector<std::string> titles;
    bool retitleWhileHeard = true;
    auto [error, observer] = ax::Observer::create(
        app.pid, [&](ax::Observer&, const ax::Element& element, const std::string& name, const ax::Observer::Context&) {
            heard.push_back({element, name});
            auto title = ax::copyAttributeValue(element, ax::attribute::title);
            // A failed read is recorded as a question mark, so it shows up as a mismatch in the
            // titles instead of dereferencing an empty value.
            titles.push_back(title.value && title.value->asText() ? *title.value->asText() : std::string("?"));
            // Retitles from within the callback just once. Doing so on each call would signal
            // another notification every time, and the loop would not come to rest.
            if (retitleWhileHeard) {
                retitleWhileHeard = false;
                desktop.retitleWindow(app.windows[0], "Docs while heard");
            }
        });
    ASSERT_EQ(error, Error::success);
    ASSERT_EQ(observer->addNotification(app.element(), "AXTitleChanged", {}), Error::success);
    dispatch::RunLoop::main().addSource(observer->runLoopSource());
    settle();

    for (int change = 0; change < 10000; ++change) {
        desktop.retitleWindow(app.windows[0], "Docs " + std::to_string(change));
        // Holds for 0, 1000 and so on up to 9000, which makes ten Mail changes among the ten
        // thousand of Docs, the last of them titled "Mail 9000".
        if (change % 1000 == 0) {
            desktop.retitleWindow(app.windows[1], "Mail " + std::to_string(change));
        }
    }
    // What waits for the main thread does not grow with the flood.
    EXPECT_LE(settle(), 4u);
    const auto docs = windowElement(app.windows[0]);
    const auto mail = windowElement(app.windows[1]);
    // Docs comes first because its change 0 was signalled before that of Mail. The last entry is
    // the retitle made inside the first callback, queued behind the waiting Mail event.
    EXPECT_EQ(heard, (std::vector<Heard>{{docs, "AXTitleChanged"}, {mail, "AXTitleChanged"}, {docs, "AXTitleChanged"}}));
    EXPECT_EQ(titles, (std::vector<std::string>{"Docs 9999", "Mail 9000", "Docs while heard"}));

    heard.clear();
    // Mail's earlier change has been handed over, so its title no longer counts as waiting and a
    // new change is signalled again.
    desktop.retitleWindow(app.windows[1], "Mail again");
    settle();
    EXPECT_EQ(heard, (std::vector<Heard>{{mail, "AXTitleChanged"}}));
}

// However a registration ends, a notification signalled before it ended is not delivered after.
struct EndingCase {
    // Serves both as the printed value and as the suffix of the test's name, where GoogleTest
    // accepts only letters, digits and underscores and needs each name to be unique.
    const char* name;
    // Takes the test's own pointer by reference, so that a case can release the observer by
    // resetting it.
    std::function<void(std::shared_ptr<ax::Observer>&, const ax::Element& registeredOn)> end;
};

// Tests are listed by name, never by the bytes of their parameter.
void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

class ObserverEnding : public ObserverTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ObserverEnding, NothingIsDeliveredAfterwards) {
    auto app = launchApp("Safari", {"Docs"});
    auto observer = observe(app.pid, app.element(), {"AXTitleChanged"});
    // Leaves an event pending: settle() must not be called before the registration is ended, or
    // the title would be delivered legitimately.
    desktop.retitleWindow(app.windows[0], "signalled before the end");
    GetParam().end(observer, app.element());
    settle();
    // The second change covers the other half: besides the pending event, nothing new may be
    // signalled through to the callback either.
    desktop.retitleWindow(app.windows[0], "after the end");
    settle();
    EXPECT_TRUE(heard.empty());
}

// Each case stops the pending event at a different point. A released observer fails the weak lock,
// a removed registration is not found by its id in deliver(), and a removed source no longer runs
// its events although observer and registration still exist.
INSTANTIATE_TEST_SUITE_P(
    Registration,
    ObserverEnding,
    ::testing::Values(EndingCase{"observerReleased", [](auto& observer, const auto&) { observer.reset(); }},
                      EndingCase{"notificationRemoved",
                                 [](auto& observer, const auto& element) {
                                     EXPECT_EQ(observer->removeNotification(element, "AXTitleChanged"),
                                               Error::success);
                                 }},
                      EndingCase{"sourceRemoved",
                                 [](auto& observer, const auto&) {
                                     dispatch::RunLoop::main().removeSource(observer->runLoopSource());
                                 }}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

TEST_F(ObserverTest, NothingArrivesBeforeTheSourceIsAttached) {
    auto app = launchApp("Safari", {"Docs"});
    auto [error, observer] =
        ax::Observer::create(app.pid, [this](ax::Observer&, const ax::Element& element,
                                             const std::string& name, const ax::Observer::Context&) {
            heard.push_back({element, name});
        });
    ASSERT_EQ(error, Error::success);
    observer->addNotification(app.element(), "AXTitleChanged", {});
    desktop.retitleWindow(app.windows[0], "unheard");
    settle();
    EXPECT_TRUE(heard.empty());

    dispatch::RunLoop::main().addSource(observer->runLoopSource());
    // Had the unheard change left its title marked as waiting with no event to clear it, this
    // change would be skipped and the count below would be 0.
    desktop.retitleWindow(app.windows[0], "heard");
    settle();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ObserverTest, TheContextComesBackWithEachNotification) {
    auto app = launchApp("Safari", {"Docs"});
    auto owner = std::make_shared<int>(7);
    std::vector<int> contexts;
    auto [error, observer] = ax::Observer::create(
        app.pid,
        [&](ax::Observer&, const ax::Element&, const std::string&, const ax::Observer::Context& context) {
            // any_cast by value throws std::bad_any_cast unless the stored type matches exactly,
            // so the registration has to pass a std::weak_ptr<int> and not the shared pointer
            // itself.
            auto weak = std::any_cast<std::weak_ptr<int>>(context);
            contexts.push_back(weak.lock() ? *weak.lock() : -1);
        });
    observer->addNotification(app.element(), "AXTitleChanged", std::weak_ptr<int>(owner));
    dispatch::RunLoop::main().addSource(observer->runLoopSource());

    desktop.retitleWindow(app.windows[0], "one");
    settle();
    // Drops the only strong reference. The context held by the registration does not keep the
    // number alive, so the second callback records -1 instead of 7.
    owner.reset();
    desktop.retitleWindow(app.windows[0], "two");
    settle();
    EXPECT_EQ(contexts, (std::vector<int>{7, -1}));
}

TEST_F(ObserverTest, ClosingAndFocusingPostWhatTheRealPlatformPosts) {
    auto app = launchApp("Safari", {"Docs", "Mail"});
    auto observer = observe(app.pid, app.element(),
                            {"AXFocusedWindowChanged", "AXMainWindowChanged", "AXUIElementDestroyed"});

    // Both elements are taken while the windows are open, because the expected list still names
    // mail after it has closed.
    auto docs = windowElement(app.windows[0]);
    auto mail = windowElement(app.windows[1]);
    desktop.focusWindow(app.windows[1]);
    desktop.closeWindow(app.windows[1]);
    settle();
    // Focusing Mail posts the focus and main changes; closing it posts its destruction first and
    // then the same two changes for Docs, the window that is left.
    EXPECT_EQ(heard, (std::vector<Heard>{{mail, "AXFocusedWindowChanged"},
                                         {mail, "AXMainWindowChanged"},
                                         {mail, "AXUIElementDestroyed"},
                                         {docs, "AXFocusedWindowChanged"},
                                         {docs, "AXMainWindowChanged"}}));
    heard.clear();
    desktop.quit(app.pid);  // the process is gone: its observers hear nothing
    settle();
    EXPECT_TRUE(heard.empty());
}

TEST_F(ObserverTest, CreationFailsForTheFirstTriesAsInjected) {
    auto app = launchApp("Safari");
    // The two failures are used up by the first two calls below, one checked by its error and the
    // other by its null observer; the third call succeeds.
    desktop.failObserverCreation(2);
    auto callback = [](ax::Observer&, const ax::Element&, const std::string&, const ax::Observer::Context&) {
    };
    EXPECT_EQ(ax::Observer::create(app.pid, callback).error, Error::cannotComplete);
    EXPECT_FALSE(ax::Observer::create(app.pid, callback).observer);
    EXPECT_EQ(ax::Observer::create(app.pid, callback).error, Error::success);
    // A process id of 0 is refused by create() itself, with failure and not the injected
    // cannotComplete.
    EXPECT_EQ(ax::Observer::create(0, callback).error, Error::failure);
}

TEST_F(ObserverTest, RegistrationFailsForTheFirstTriesOfOneNameAndOtherNamesRegister) {
    auto app = launchApp("Safari", {"Docs"});
    desktop.failNotificationRegistration(3, Error::cannotComplete, "AXWindowCreated");
    auto [error, observer] = ax::Observer::create(
        app.pid, [](ax::Observer&, const ax::Element&, const std::string&, const ax::Observer::Context&) {});
    // Made while all three injected failures are pending: if they were not tied to the name
    // AXWindowCreated, this call would fail.
    EXPECT_EQ(observer->addNotification(app.element(), "AXFocusedWindowChanged", {}), Error::success);
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(observer->addNotification(app.element(), "AXWindowCreated", {}), Error::cannotComplete);
    }
    EXPECT_EQ(observer->addNotification(app.element(), "AXWindowCreated", {}), Error::success);
    // One registration for each name: the three refused attempts left nothing behind.
    EXPECT_EQ(observer->registrationCount(), 2u);
}

TEST_F(ObserverTest, RegistrationRefusesElementsItCannotObserve) {
    auto safari = launchApp("Safari", {"Docs"});
    auto mail = launchApp("Mail", {"Inbox"});
    auto [error, observer] = ax::Observer::create(
        safari.pid,
        [](ax::Observer&, const ax::Element&, const std::string&, const ax::Observer::Context&) {});
    // The window is valid but belongs to another process than the observer's, which gives failure.
    EXPECT_EQ(observer->addNotification(windowElement(mail.windows[0]), "AXTitleChanged", {}),
              Error::failure);

    // Taken before the window closes, so the element has the right process and fails only the
    // validity check.
    auto docs = windowElement(safari.windows[0]);
    desktop.closeWindow(safari.windows[0]);
    EXPECT_EQ(observer->addNotification(docs, "AXTitleChanged", {}), Error::invalidUIElement);

    desktop.revokeAccessibility();
    // Admission is asked before anything else, so even the valid application element is refused
    // once the permission is gone.
    EXPECT_EQ(observer->addNotification(safari.element(), "AXWindowCreated", {}), Error::apiDisabled);
    EXPECT_EQ(observer->registrationCount(), 0u);
    // Making an observer needs no permission.
    EXPECT_EQ(ax::Observer::create(safari.pid, [](auto&, const auto&, const auto&, const auto&) {}).error,
              Error::success);
}

}  // namespace
}  // namespace platform::headless
