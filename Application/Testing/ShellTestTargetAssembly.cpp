/*
 * Supplies the test's doubles to the container in two steps. assemble() registers the services the
 * executable itself would provide; loaded() registers the start-up services again when the options
 * ask for it. The journaling doubles share the assembly's one journal, so entries from different
 * services form a single sequence that shows their relative order. The factories capture shared
 * pointers to the assembly's objects, so what the program does through a double can be read from
 * the assembly afterwards.
 */
#include "Application/Testing/ShellTestTargetAssembly.h"

#include "Application/Onboarding/OnboardingWindowOpener.h"
#include "Application/StatusMenu.h"
#include "Application/Util/FirstLaunchTracker.h"
#include "Application/Util/StartupManager.h"
#include "Application/Util/UserDefaultsFirstLaunchTracker.h"
#include "Application/Util/WindowTrackerStarter.h"
#include "Frameworks/Hotkey/Start/AllEventsDispatcher.h"
#include "Frameworks/Hotkey/Start/EventClientReceiverStarter.h"
#include "Frameworks/Hotkey/Start/EventReceiverStarter.h"
#include "Frameworks/Hotkey/Start/HotkeyStartRecordListener.h"
#include "Platform/Foundation/Bundle.h"
#include "Support/DI/Container.h"

namespace velmar::testing {

namespace {

using Journal = std::shared_ptr<ShellJournal>;

class JournalingInitiator final : public Initiator {
public:
    explicit JournalingInitiator(Journal journal) : journal_(std::move(journal)) {}
    void initiate() override { journal_->add("initiate"); }

private:
    Journal journal_;
};

class JournalingTracker final : public analytics::AnalyticsEventTracker {
public:
    JournalingTracker(Journal journal, std::shared_ptr<analytics::RecordingAnalyticsEventTracker> recording)
        : journal_(std::move(journal)), recording_(std::move(recording)) {}
    void track(std::shared_ptr<const analytics::AnalyticsEvent> event) override {
        // The name is read before the event is moved on to the recording tracker; after the move
        // this pointer is empty.
        journal_->add("track:" + event->attributes().name);
        recording_->track(std::move(event));
    }

private:
    Journal journal_;
    std::shared_ptr<analytics::RecordingAnalyticsEventTracker> recording_;
};

// Counts through a shared integer, not a member of its own, so however many checkers the factory
// builds, they add to the one number that updateChecks() returns.
class CountingUpdateChecker final : public ChecksForUpdates {
public:
    explicit CountingUpdateChecker(std::shared_ptr<int> count) : count_(std::move(count)) {}
    void checkForUpdates() override { ++*count_; }

private:
    std::shared_ptr<int> count_;
};

// One double for each of the hotkey framework's start services: journals its name.
template <class Service>
class JournalingStart final : public Service {
public:
    // The name comes from the registration, since the template cannot tell its services apart:
    // "startEventReceiver" is journaled by the double registered for EventReceiverStarter.
    JournalingStart(Journal journal, std::string name)
        : journal_(std::move(journal)), name_(std::move(name)) {}
    void start() override { journal_->add(name_); }

private:
    Journal journal_;
    std::string name_;
};

class JournalingDispatcher final : public hotkey::AllEventsDispatcher {
public:
    explicit JournalingDispatcher(Journal journal) : journal_(std::move(journal)) {}
    void dispatchAll() override { journal_->add("dispatchAll"); }

private:
    Journal journal_;
};

// Journals the calls and still passes them to the real tracker, so the start-up takes the branch
// that the real first-launch state leads to.
class JournalingFirstLaunchTracker final : public FirstLaunchTracker {
public:
    explicit JournalingFirstLaunchTracker(Journal journal) : journal_(std::move(journal)) {}
    void trackLaunch() override {
        journal_->add("trackLaunch");
        real_.trackLaunch();
    }
    bool isFirstLaunch() override {
        // The real tracker is asked once, and before journaling, because the answer is part of the
        // entry. The journal and the caller therefore hold the same value.
        bool first = real_.isFirstLaunch();
        journal_->add(first ? "isFirstLaunch:true" : "isFirstLaunch:false");
        return first;
    }

private:
    Journal journal_;
    UserDefaultsFirstLaunchTracker real_;
};

// Gives the two forms of start different entries, so a test can tell which one was called. The
// post action is not run, and no tracking begins.
class JournalingStarter final : public WindowTrackerStarter {
public:
    explicit JournalingStarter(Journal journal) : journal_(std::move(journal)) {}
    void start() override { journal_->add("startTracking"); }
    void start(const WindowTrackerStarterPostAction&) override { journal_->add("startPostAction"); }

private:
    Journal journal_;
};

class JournalingOnboardingOpener final : public OnboardingWindowOpener {
public:
    explicit JournalingOnboardingOpener(Journal journal) : journal_(std::move(journal)) {}
    void open() override { journal_->add("openOnboarding"); }

private:
    Journal journal_;
};

class JournalingStartupManager final : public StartupManager {
public:
    // The base class is built with the running application's URL and a real logger; the override
    // below then keeps its setStartAtLogin from running.
    JournalingStartupManager(Journal journal, std::shared_ptr<logging::Logger> log)
        : StartupManager(StartupManager::runningApplicationURL(), std::move(log)),
          journal_(std::move(journal)) {}
    // Answers true without calling the base class, so the caller sees success while the journal is
    // all that changes.
    bool setStartAtLogin(bool enabled) override {
        journal_->add(enabled ? "setStartAtLogin:true" : "setStartAtLogin:false");
        return true;
    }

private:
    Journal journal_;
};

}  // namespace

ShellTestTargetAssembly::ShellTestTargetAssembly(Options options) : options_(options) {}

void ShellTestTargetAssembly::assemble(di::Container& container) {
    using di::Resolver;
    // Copies the journal pointer into the factory instead of capturing this, so the factory stays
    // valid even if it outlives the assembly.
    container.registerService<Initiator>(
        [journal = journal](Resolver&) { return std::make_shared<JournalingInitiator>(journal); });
    container
        .registerService<analytics::AnalyticsEventTracker>(
            [journal = journal, analytics = analytics](Resolver&) {
                return std::make_shared<JournalingTracker>(journal, analytics);
            })
        .inObjectScope(di::Scope::container);
    // Hands out the assembly's own object, so the test finds in errors what the program tracked.
    container.registerService<analytics::ErrorEventTracker>([errors = errors](Resolver&) { return errors; });
    container.registerService<ChecksForUpdates>(
        [count = updateChecks_](Resolver&) { return std::make_shared<CountingUpdateChecker>(count); });
    // With the option off, this assembly registers no displayer at all, so a test can compose the
    // application without one.
    if (options_.withFeedbackDisplayer) {
        container.registerService<FeedbackDisplayer>(
            [displayer = feedbackDisplayer](Resolver&) { return displayer; });
    }
}

void ShellTestTargetAssembly::loaded(di::Resolver& resolver) {
    // Without the option, the start-up services registered by the other assemblies stay in place.
    if (!options_.replaceStartUpServices) {
        return;
    }
    using di::Resolver;
    auto container = resolver.container();
    // A local copy for the lambdas, which can then hold the journal without holding the assembly.
    auto j = journal;
    container->registerService<hotkey::HotkeyStartRecordListener>([j](Resolver&) {
        return std::make_shared<JournalingStart<hotkey::HotkeyStartRecordListener>>(j, "startRecordListener");
    });
    container->registerService<hotkey::EventReceiverStarter>([j](Resolver&) {
        return std::make_shared<JournalingStart<hotkey::EventReceiverStarter>>(j, "startEventReceiver");
    });
    container->registerService<hotkey::EventClientReceiverStarter>([j](Resolver&) {
        return std::make_shared<JournalingStart<hotkey::EventClientReceiverStarter>>(
            j, "startEventClientReceiver");
    });
    container->registerService<hotkey::AllEventsDispatcher>(
        [j](Resolver&) { return std::make_shared<JournalingDispatcher>(j); });
    container
        ->registerService<FirstLaunchTracker>(
            [j](Resolver&) { return std::make_shared<JournalingFirstLaunchTracker>(j); })
        .inObjectScope(di::Scope::container);
    container->registerService<WindowTrackerStarter>(
        [j](Resolver&) { return std::make_shared<JournalingStarter>(j); });
    container->registerService<OnboardingWindowOpener>(
        [j](Resolver&) { return std::make_shared<JournalingOnboardingOpener>(j); });
    // The logger is resolved when the manager is built, not when it is registered, so it is
    // whichever logger the container provides at that moment.
    container->registerService<StartupManager>([j](Resolver& r) {
        return std::make_shared<JournalingStartupManager>(j, r.resolve<logging::Logger>());
    });
    // The factory itself writes the entry, since the menu is a real StatusMenu and not a double.
    // "statusMenu" therefore marks the moment a menu is built, not when it is opened.
    container->registerService<StatusMenu>([j](Resolver&) {
        j->add("statusMenu");
        return std::make_shared<StatusMenu>();
    });
}

}  // namespace velmar::testing
