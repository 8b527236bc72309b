#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Model/Window.h"
#include "Platform/Accessibility/Element.h"
#include "Platform/Accessibility/Observer.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// The accessibility notifications of one element of one process, for a list of notification names,
// as a stream. Notifications arrive on the main run loop and are sent into `publishSubject()`;
// subscribers move them onto `scheduler()` before doing any work. A registration that the other
// application cannot complete yet is retried with a growing delay (up to 12 times, about 33 s).
//
// Once released, the observer is never called back: it unregisters its notifications and detaches
// its run-loop source first, and a pending retry holds it weakly. Make it with std::make_shared.
class RxAXObserver : public std::enable_shared_from_this<RxAXObserver> {
public:
    struct ObservedData {
        platform::ax::Element element;
        std::string notification;
    };

    // What every observer is built with; the parts that build observers read both fields.
    class Factory {
    public:
        Factory(rx::SchedulerRef scheduler, std::shared_ptr<logging::Logger> log)
            : scheduler(std::move(scheduler)), log(std::move(log)) {}

        // A started observer.
        std::shared_ptr<RxAXObserver> make(Pid pid,
                                           const platform::ax::Element& element,
                                           std::vector<std::string> notifications) const;

        const rx::SchedulerRef scheduler;
        const std::shared_ptr<logging::Logger> log;
    };

    RxAXObserver(Pid pid,
                 platform::ax::Element element,
                 std::vector<std::string> notifications,
                 rx::SchedulerRef scheduler,
                 std::shared_ptr<logging::Logger> log);
    ~RxAXObserver();
    RxAXObserver(const RxAXObserver&) = delete;
    RxAXObserver& operator=(const RxAXObserver&) = delete;

    // Creates the platform observer, registers every name and attaches the observer to the main run
    // loop. Called once, right after construction.
    void start();

    const rx::PublishSubject<ObservedData>& publishSubject() const { return *publishSubject_; }
    const rx::SchedulerRef& scheduler() const { return scheduler_; }
    Pid pid() const { return pid_; }
    const platform::ax::Element& element() const { return element_; }
    const std::vector<std::string>& notifications() const { return notifications_; }

    // Delay before retry `attempt` (0 to 11): 1.2^(attempt-1) seconds.
    static double retryDelay(int attempt);
    static constexpr int lastRetryAttempt = 11;

private:
    void scheduleRetry(const std::string& notification, int attempt);

    std::shared_ptr<platform::ax::Observer> observer_;
    // Shared with the registrations' context, so a delivery never outlives the subject.
    const std::shared_ptr<rx::PublishSubject<ObservedData>> publishSubject_;
    const dispatch::QueueRef retryQueue_;
    const Pid pid_;
    const platform::ax::Element element_;
    const std::vector<std::string> notifications_;
    const rx::SchedulerRef scheduler_;
    const std::shared_ptr<logging::Logger> log_;
};

std::string describe(const RxAXObserver::ObservedData& data);

}  // namespace velmar
