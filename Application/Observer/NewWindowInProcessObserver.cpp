#include "Application/Observer/NewWindowInProcessObserver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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
// Notifications that wait for the scheduler together are answered from one read of the
// application's windows: read one after the other, with nothing in between, they would find the
// same windows. Each brings its own element; the windows of the read and the main window come once,
// with the first of them, since bringing them again would add nothing the store does not hold by
// then. An application that opens windows in a burst sends three notifications per window, and
// judging and bringing all its windows again for each of them made the burst cost the square of its
// windows.
//
// An application with many windows that opens more one after another (a terminal or a browser
// restoring a session) would still have all of them read and brought again for each. After a read
// of many windows the next one waits a time that grows with their number, up to a second, and
// answers everything that arrived meanwhile: reading then takes a bounded share of the
// time, and each arrival costs about the same whatever the number of windows. The first
// notification after a quiet spell is answered at once.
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
            if (scheduled_) {
                return;
            }
            scheduled_ = true;
        }
        scheduleTurn();
    }

    void end() { ended_ = true; }

private:
    static constexpr std::size_t kElementsPerTurn = 1 << 16;
    // Reads of fewer windows than this are not paced.
    static constexpr std::size_t kPacedFromWindows = 50;
    static constexpr dispatch::Duration kPacePerWindow = std::chrono::microseconds(250);
    static constexpr dispatch::Duration kLongestPace = std::chrono::seconds(1);

    static dispatch::Duration paceAfterReading(std::size_t windows) {
        if (windows < kPacedFromWindows) {
            return dispatch::Duration{0};
        }
        return std::min<dispatch::Duration>(kPacePerWindow * static_cast<std::int64_t>(windows), kLongestPace);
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
        if (next_ == answering_.size()) {
            answering_.clear();
            next_ = 0;
            position_ = 0;
            const dispatch::TimePoint now = dispatch::now();
            if (now < nextReadAt_) {
                // What arrives meanwhile waits with what is here; a turn stays scheduled.
                scheduleTurn(nextReadAt_);
                return;
            }
            {
                std::lock_guard lock(mutex_);
                answering_.swap(arrived_);
                if (answering_.empty()) {
                    scheduled_ = false;
                    return;
                }
            }
            if (ended_) {
                return;
            }
            read_ = readApplicationWindows(pid_, *accessibilityAPI_, *windowFilter_);
            nextReadAt_ = now + paceAfterReading(read_.children.size());
        }
        std::size_t emitted = 0;
        while (next_ < answering_.size() && emitted < kElementsPerTurn) {
            if (position_ == 0) {
                judge(answering_[next_]);
            }
            // The notification's own element, then, for the first of the batch, the read.
            const bool first = next_ == 0;
            const std::size_t count =
                given_.size() + (first ? read_.children.size() + read_.mainWindow.size() : 0);
            while (position_ < count && emitted < kElementsPerTurn) {
                if (ended_ || observer_.isDisposed()) {
                    return;
                }
                observer_.onNext(elementAt(position_));
                ++position_;
                ++emitted;
            }
            if (position_ == count) {
                ++next_;
                position_ = 0;
            }
        }
        if (ended_ || observer_.isDisposed()) {
            return;
        }
        scheduleTurn();  // the rest, or what arrived meanwhile
    }

    void judge(const RxAXObserver::ObservedData& datum) {
        log_->debug(
            [&] {
                return "Received notificaiton pid=" + std::to_string(pid_) + " observedData=" + describe(datum);
            },
            "getWindowElements()");
        given_.clear();
        if (windowFilter_->shouldInclude(datum.element)) {
            given_.push_back(datum.element);
        }
        log_->debug(
            [&] {
                return "Found windows givenElement=" + describe(given_) +
                       " processChildWindows=" + describe(read_.children) +
                       " processMainWindow=" + describe(read_.mainWindow);
            },
            "getWindowElements()");
    }

    const ax::Element& elementAt(std::size_t position) const {
        if (position < given_.size()) {
            return given_[position];
        }
        position -= given_.size();
        if (position < read_.children.size()) {
            return read_.children[position];
        }
        return read_.mainWindow[position - read_.children.size()];
    }

    const Pid pid_;
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
    const std::shared_ptr<WindowFilter> windowFilter_;
    const std::shared_ptr<logging::Logger> log_;
    const rx::SchedulerRef scheduler_;
    const rx::Observer<ax::Element> observer_;

    std::mutex mutex_;
    std::vector<RxAXObserver::ObservedData> arrived_;
    bool scheduled_ = false;  // a turn is scheduled or running
    std::atomic<bool> ended_{false};

    // On the scheduler only: the notifications being answered and the read they share.
    std::vector<RxAXObserver::ObservedData> answering_;
    std::size_t next_ = 0;      // the notification being answered
    std::size_t position_ = 0;  // of what it brings, how much is out
    std::vector<ax::Element> given_;
    ApplicationWindowsRead read_;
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
