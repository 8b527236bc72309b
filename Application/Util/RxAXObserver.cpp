/*
 * Registers for accessibility notifications of one element and forwards each delivery into a
 * subject. The factory constructs the observer and then starts it; starting creates the platform
 * observer, adds the notifications and attaches its source to the main run loop. Registrations
 * that could not complete are tried again on a separate queue with growing delays, and destruction
 * undoes the run-loop and notification set-up.
 */
#include "Application/Util/RxAXObserver.h"

#include <cmath>

#include "Support/Dispatch/RunLoop.h"

namespace velmar {

namespace ax = platform::ax;

namespace {

using Subject = rx::PublishSubject<RxAXObserver::ObservedData>;

// The one delivery callback of every observer: the context is the subject to send into.
void deliver(ax::Observer&,
             const ax::Element& element,
             const std::string& notification,
             const ax::Observer::Context& context) {
    // The cast matches only the exact stored type, so the context passed to addNotification must
    // remain a shared_ptr to this Subject; any other type gives null and the delivery is dropped.
    const auto* subject = std::any_cast<std::shared_ptr<Subject>>(&context);
    if (subject == nullptr || !*subject) {
        return;
    }
    (*subject)->onNext(RxAXObserver::ObservedData{element, notification});
}

}  // namespace

std::shared_ptr<RxAXObserver> RxAXObserver::Factory::make(Pid pid,
                                                          const ax::Element& element,
                                                          std::vector<std::string> notifications) const {
    auto observer = std::make_shared<RxAXObserver>(pid, element, std::move(notifications), scheduler, log);
    // Starting is a separate step because retries call weak_from_this(), which yields nothing
    // until a shared_ptr owns the object.
    observer->start();
    return observer;
}

RxAXObserver::RxAXObserver(Pid pid,
                           ax::Element element,
                           std::vector<std::string> notifications,
                           rx::SchedulerRef scheduler,
                           std::shared_ptr<logging::Logger> log)
    : publishSubject_(std::make_shared<Subject>()),
      retryQueue_(dispatch::Queue::concurrent("rxAXObserverRetryQueue")),
      pid_(pid),
      element_(std::move(element)),
      notifications_(std::move(notifications)),
      scheduler_(std::move(scheduler)),
      log_(std::move(log)) {}

RxAXObserver::~RxAXObserver() {
    // Creation failed in start(), so there is neither a source nor a registration to undo.
    if (!observer_) {
        return;
    }
    // The source leaves the run loop before the registrations are withdrawn, the reverse of the
    // order in start().
    dispatch::RunLoop::main().removeSource(observer_->runLoopSource());
    for (const std::string& notification : notifications_) {
        observer_->removeNotification(element_, notification);
    }
}

// Seconds to wait, a fifth longer each time: attempt 0 gives about 0.83, attempt 1 gives 1 and
// attempt 2 gives 1.2.
double RxAXObserver::retryDelay(int attempt) {
    return std::pow(1.2, attempt - 1);
}

void RxAXObserver::start() {
    ax::Observer::CreateResult created = ax::Observer::create(pid_, deliver);
    if (created.error != ax::Error::success || !created.observer) {
        log_->warning(
            [&] {
                return "Error creating AXObserver. pid=" + std::to_string(pid_) +
                       " error=" + std::string(ax::errorName(created.error));
            },
            "start()");
        return;
    }
    observer_ = std::move(created.observer);
    for (const std::string& notification : notifications_) {
        // Only cannotComplete leads to a retry; after any other error this notification is left as
        // it is and the loop goes on to the next one.
        if (observer_->addNotification(element_, notification, publishSubject_) ==
            ax::Error::cannotComplete) {
            scheduleRetry(notification, 0);
        }
    }
    dispatch::RunLoop::main().addSource(observer_->runLoopSource());
}

void RxAXObserver::scheduleRetry(const std::string& notification, int attempt) {
    // A weak reference, so that a waiting retry does not keep the observer alive; once it is gone,
    // the retry does nothing.
    std::weak_ptr<RxAXObserver> weakSelf = weak_from_this();
    retryQueue_->asyncAfter(dispatch::seconds(retryDelay(attempt)), [weakSelf, notification, attempt] {
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        // observer_ is set by now, since retries are scheduled only after start() has stored it.
        ax::Error error =
            self->observer_->addNotification(self->element_, notification, self->publishSubject_);
        // The attempt numbered lastRetryAttempt is still made; if it fails too, the chain ends
        // without a message.
        if (error == ax::Error::cannotComplete && attempt + 1 <= lastRetryAttempt) {
            self->scheduleRetry(notification, attempt + 1);
        }
    });
}

std::string describe(const RxAXObserver::ObservedData& data) {
    return "ObservedData(element: " + data.element.description() + ", notification: " + data.notification +
           ")";
}

}  // namespace velmar
