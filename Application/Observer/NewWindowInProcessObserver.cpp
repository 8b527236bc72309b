#include "Application/Observer/NewWindowInProcessObserver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/Names.h"

namespace velmar {

namespace ax = platform::ax;

std::shared_ptr<NewWindowInProcessObserver> NewWindowInProcessObserver::Factory::create(Pid pid) {
    return std::make_shared<NewWindowInProcessObserver>(pid, accessibilityAPI_, windowFilter_, log_,
                                                        *rxAXObserverFactory_);
}

NewWindowInProcessObserver::NewWindowInProcessObserver(Pid pid,
                                                       std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                                                       std::shared_ptr<WindowFilter> windowFilter,
                                                       std::shared_ptr<logging::Logger> log,
                                                       const RxAXObserver::Factory& rxAXObserverFactory)
    : pid_(pid),
      accessibilityAPI_(std::move(accessibilityAPI)),
      windowFilter_(std::move(windowFilter)),
      log_(std::move(log)) {
    rxAXObserver_ = rxAXObserverFactory.make(
        pid_, ax::createApplication(pid_),
        {std::string(ax::notification::windowCreated), std::string(ax::notification::focusedWindowChanged),
         std::string(ax::notification::mainWindowChanged)});
}

namespace {

// The application's accepted windows, then its accepted main window.
struct ApplicationWindowsRead {
    std::vector<ax::Element> children;
    std::vector<ax::Element> mainWindow;
};

ApplicationWindowsRead readApplicationWindows(Pid pid,
                                              AccessibilityAPI& accessibilityAPI,
                                              WindowFilter& windowFilter) {
    ApplicationWindowsRead read;
    const ax::Element application = ax::createApplication(pid);
    for (const ax::Element& window : accessibilityAPI.windowElements(application)) {
        if (windowFilter.shouldInclude(window)) {
            read.children.push_back(window);
        }
    }
    if (auto value = accessibilityAPI.copyAttributeValue(application, ax::attribute::mainWindow)) {
        if (const ax::Element* element = value->as<ax::Element>();
            element && windowFilter.shouldInclude(*element)) {
            read.mainWindow.push_back(*element);
        }
    }
    return read;
}

// Answers the notifications of one subscription on the observer's scheduler, in arrival order.
//
// Each notification brings its own element as soon as the scheduler takes it: it needs no read.
// The application's windows and its main window are read again and brought after it, for the
// notifications the scheduler takes together once: read one after the other, with nothing in
// between, they would find the same windows, and bringing them again would add nothing the store
// does not hold by then. An application that opens windows in a burst sends three notifications
// per window, and judging and bringing all its windows again for each of them made the burst cost
// the square of its windows.
//
// An application with many windows that opens more one after another (a terminal or a browser
// restoring a session) would still have all of them read and brought again for each. After a read
// of many windows the next one waits a time that grows with their number, and serves everything
// that arrived meanwhile. Only the read waits; the notifications' own elements do not. The first
// notification after a quiet spell is read for at once.
//
// While the application goes on notifying through wait after wait, each wait is twice the one
// before (up to half a minute): a window manager that places and focuses thousands of new windows
// one by one keeps the application notifying for minutes, and reads at a steady pace would cost the
// time that takes times the windows, where reads at doubling waits cost the windows times its
// logarithm. A notification that finds the wait over with nothing owed ends the spell.
//
// What one turn on the scheduler emits is bounded, so that what waits downstream for the scheduler
// stays bounded too; the rest follows in the next turn.
class NewWindowNotificationAnswerer : public std::enable_shared_from_this<NewWindowNotificationAnswerer> {
public:
    NewWindowNotificationAnswerer(Pid pid,
                                  std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                                  std::shared_ptr<WindowFilter> windowFilter,
                                  std::shared_ptr<logging::Logger> log,
                                  rx::SchedulerRef scheduler,
                                  rx::Observer<ax::Element> observer)
        : pid_(pid),
          accessibilityAPI_(std::move(accessibilityAPI)),
          windowFilter_(std::move(windowFilter)),
          log_(std::move(log)),
          scheduler_(std::move(scheduler)),
          observer_(std::move(observer)) {}

    // Any thread (notifications come on the main run loop).
    void push(const RxAXObserver::ObservedData& datum) {
        {
            std::lock_guard lock(mutex_);
            arrived_.push_back(datum);
            if (turnScheduled_) {
                return;
            }
            turnScheduled_ = true;
        }
        scheduleTurn();
    }

    void end() { ended_ = true; }

private:
    static constexpr std::size_t kElementsPerTurn = 1 << 16;
    // Reads of fewer windows than this are not paced.
    static constexpr std::size_t kPacedFromWindows = 50;
    static constexpr dispatch::Duration kPacePerWindow = std::chrono::microseconds(250);
    static constexpr dispatch::Duration kLongestFirstPace = std::chrono::seconds(1);
    static constexpr dispatch::Duration kLongestPace = std::chrono::seconds(30);

    // The wait after a read of `windows`, the `busyReads`-th in a row that notifications waited for.
    static dispatch::Duration paceAfterReading(std::size_t windows, int busyReads) {
        if (windows < kPacedFromWindows) {
            return dispatch::Duration{0};
        }
        dispatch::Duration pace = std::min<dispatch::Duration>(
            kPacePerWindow * static_cast<std::int64_t>(windows), kLongestFirstPace);
        for (int doubling = 0; doubling < busyReads && pace < kLongestPace; ++doubling) {
            pace *= 2;
        }
        return std::min(pace, kLongestPace);
    }

    void scheduleTurn(std::optional<dispatch::TimePoint> at = std::nullopt) {
        auto turn = [weakSelf = weak_from_this()] {
            if (auto self = weakSelf.lock()) {
                self->turn();
            }
        };
        if (at) {
            scheduler_->scheduleAt(*at, std::move(turn));
        } else {
            scheduler_->schedule(std::move(turn));
        }
    }

    void turn() {
        std::vector<RxAXObserver::ObservedData> taken;
        {
            std::lock_guard lock(mutex_);
            taken.swap(arrived_);
            // What arrives from now on is taken by a turn of its own.
            turnScheduled_ = false;
        }
        if (ended_) {
            return;
        }
        const dispatch::TimePoint now = dispatch::now();
        if (readAtScheduled_ && now >= nextReadAt_) {
            readAtScheduled_ = false;
        }
        bool readThisTurn = false;
        for (const RxAXObserver::ObservedData& datum : taken) {
            // The notifications taken together share one read; one taken while reads are paced
            // is served by the next read.
            const bool readNow = !readThisTurn && now >= nextReadAt_;
            answer(datum, readNow);
            if (readNow) {
                readThisTurn = true;
            } else if (!readThisTurn) {
                readOwed_ = true;
            }
        }
        if (readOwed_ && now >= nextReadAt_ && !readThisTurn) {
            // The paced read, for what was taken while it waited.
            read();
            log_->debug(
                [&] {
                    return "Found windows givenElement=[] processChildWindows=" + describe(read_.children) +
                           " processMainWindow=" + describe(read_.mainWindow);
                },
                "getWindowElements()");
            bringRead();
        }
        emit();
        if (ended_ || observer_.isDisposed()) {
            return;
        }
        if (!pending_.empty()) {
            scheduleTurn();  // the rest
        } else if (readOwed_ && !readAtScheduled_) {
            readAtScheduled_ = true;
            scheduleTurn(nextReadAt_);
        }
    }

    // Brings the notification's own element, and with `readNow` the application's windows read
    // now.
    void answer(const RxAXObserver::ObservedData& datum, bool readNow) {
        log_->debug(
            [&] {
                return "Received notificaiton pid=" + std::to_string(pid_) + " observedData=" + describe(datum);
            },
            "getWindowElements()");
        std::vector<ax::Element> given;
        if (windowFilter_->shouldInclude(datum.element)) {
            given.push_back(datum.element);
        }
        if (readNow) {
            read();
        }
        log_->debug(
            [&] {
                static const ApplicationWindowsRead kNone;
                const ApplicationWindowsRead& read = readNow ? read_ : kNone;
                return "Found windows givenElement=" + describe(given) +
                       " processChildWindows=" + describe(read.children) +
                       " processMainWindow=" + describe(read.mainWindow);
            },
            "getWindowElements()");
        pending_.insert(pending_.end(), given.begin(), given.end());
        if (readNow) {
            bringRead();
        }
    }

    void read() {
        // Owed: notifications came while the last wait ran, and the application is still busy.
        busyReads_ = readOwed_ ? busyReads_ + 1 : 0;
        read_ = readApplicationWindows(pid_, *accessibilityAPI_, *windowFilter_);
        nextReadAt_ = dispatch::now() + paceAfterReading(read_.children.size(), busyReads_);
        readOwed_ = false;
    }

    void bringRead() {
        pending_.insert(pending_.end(), read_.children.begin(), read_.children.end());
        pending_.insert(pending_.end(), read_.mainWindow.begin(), read_.mainWindow.end());
        read_ = {};
    }

    void emit() {
        std::size_t emitted = 0;
        while (!pending_.empty() && emitted < kElementsPerTurn) {
            if (ended_ || observer_.isDisposed()) {
                return;
            }
            observer_.onNext(pending_.front());
            pending_.pop_front();
            ++emitted;
        }
    }

    const Pid pid_;
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
    const std::shared_ptr<WindowFilter> windowFilter_;
    const std::shared_ptr<logging::Logger> log_;
    const rx::SchedulerRef scheduler_;
    const rx::Observer<ax::Element> observer_;

    std::mutex mutex_;
    std::vector<RxAXObserver::ObservedData> arrived_;
    bool turnScheduled_ = false;  // a turn that takes what arrived is scheduled
    std::atomic<bool> ended_{false};

    // On the scheduler only.
    std::deque<ax::Element> pending_;  // brought, not yet emitted
    ApplicationWindowsRead read_;
    bool readOwed_ = false;          // a notification waits for the next read
    int busyReads_ = 0;              // reads in a row that notifications waited for
    bool readAtScheduled_ = false;   // a turn is scheduled for when the next read may come
    dispatch::TimePoint nextReadAt_{};
};

}  // namespace

rx::Observable<ax::Element> NewWindowInProcessObserver::getWindowElements() const {
    const Pid pid = pid_;
    auto accessibilityAPI = accessibilityAPI_;
    auto windowFilter = windowFilter_;
    auto log = log_;
    const rx::Observable<RxAXObserver::ObservedData> notifications =
        rxAXObserver_->publishSubject().asObservable();
    const rx::SchedulerRef scheduler = rxAXObserver_->scheduler();
    return rx::Observable<ax::Element>::create([=](const rx::Observer<ax::Element>& observer) {
        auto answerer = std::make_shared<NewWindowNotificationAnswerer>(pid, accessibilityAPI, windowFilter, log,
                                                                        scheduler, observer);
        rx::Disposable source = notifications.subscribe(
            [answerer](const RxAXObserver::ObservedData& datum) { answerer->push(datum); });
        return rx::Disposables::create(std::move(source), rx::Disposables::create([answerer] { answerer->end(); }));
    });
}

std::string describe(const std::vector<ax::Element>& elements) {
    std::string text = "[";
    bool first = true;
    for (const ax::Element& element : elements) {
        text += first ? "" : ", ";
        text += element.description();
        first = false;
    }
    return text + "]";
}

}  // namespace velmar
