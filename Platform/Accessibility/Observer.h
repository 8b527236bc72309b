#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Platform/Accessibility/Element.h"
#include "Platform/Accessibility/Error.h"
#include "Support/Dispatch/RunLoop.h"

namespace platform::headless {
class ObserverRegistry;
}

// An accessibility observer: receives the notifications of one application that it registered
// for. Notifications reach the callback on the main thread, and only while the observer's run-loop
// source is attached to the main run loop:
//
//     auto [error, observer] = ax::Observer::create(pid, callback);
//     observer->addNotification(ax::createApplication(pid), "AXWindowCreated", context);
//     dispatch::RunLoop::main().addSource(observer->runLoopSource());
//
// A registration on the application element hears that notification for every element of the
// application; a registration on another element hears it for that element only.
//
// Once removeNotification (or the release of the observer) has returned, no further callback
// for that registration starts. A callback already running on the main thread finishes.
//
// A title change of an element whose previous title change has not reached the callback yet is
// not signalled again: the callback then reads the latest title once.
namespace platform::ax {

class Observer : public std::enable_shared_from_this<Observer> {
public:
    // What the registrant asked to be handed back with each notification. It is copied; a
    // registrant that must not be kept alive by it passes a weak reference.
    using Context = std::any;
    using Callback = std::function<void(Observer& observer,
                                        const Element& element,
                                        const std::string& notification,
                                        const Context& context)>;

    struct CreateResult {
        Error error = Error::success;
        std::shared_ptr<Observer> observer;  // set exactly when error is success
    };
    static CreateResult create(Pid pid, Callback callback);

    Error addNotification(const Element& element, std::string_view notification, Context context);
    Error removeNotification(const Element& element, std::string_view notification);
    const std::shared_ptr<dispatch::RunLoopSource>& runLoopSource() const { return source_; }

    Pid processIdentifier() const { return pid_; }
    std::size_t registrationCount() const;

    ~Observer();

private:
    struct Registration {
        std::uint64_t id;
        Element element;
        std::string notification;
        Context context;
    };

    Observer(Pid pid, Callback callback);
    // Signals the run-loop source once per registration that hears `notification` about `element`.
    void notify(const Element& element, const std::string& notification);
    void deliver(std::uint64_t registration, const Element& element, const std::string& notification);

    // A title change of an element that still waits for the main thread: the registration and the
    // element (its kind and window).
    using WaitingTitle = std::tuple<std::uint64_t, int, std::uint32_t>;
    static WaitingTitle waitingTitleOf(std::uint64_t registration, const Element& element);
    void titleNoLongerWaits(const WaitingTitle& title);

    Pid pid_;
    Callback callback_;
    std::shared_ptr<dispatch::RunLoopSource> source_;
    mutable std::mutex mutex_;
    std::vector<Registration> registrations_;
    std::uint64_t nextRegistration_ = 1;
    // Title changes signalled and not yet handed over. One per registration and element waits at
    // a time: the callback reads the title then, so a flood of changes of one window costs one
    // callback, not a backlog on the main thread that grows with the flood.
    std::set<WaitingTitle> waitingTitles_;

    friend class headless::ObserverRegistry;
};

}  // namespace platform::ax
