/*
 * Registers interest in accessibility notifications, matches incoming ones against those
 * registrations and hands the matches to a callback through a run-loop source. create() asks the
 * desktop for admission and adds the observer to its registry; addNotification() and
 * removeNotification() keep registrations_ and the registry's index in step. notify() collects the
 * ids of matching registrations and signals per id; when the source runs an event, deliver() looks
 * the id up again before calling back. mutex_ guards the registrations, the id counter and the
 * waiting titles, and is released before the registry, the source or the callback is called.
 */
#include "Platform/Accessibility/Observer.h"

#include <algorithm>

#include "Platform/Accessibility/Names.h"

#include "Platform/Headless/ElementModel.h"
#include "Platform/Headless/HeadlessDesktop.h"

namespace platform::ax {

using headless::AccessibilityCall;
using headless::AccessibilityOperation;
using headless::DesktopState;
using headless::HeadlessDesktop;

Observer::CreateResult Observer::create(Pid pid, Callback callback) {
    if (pid <= 0 || !callback) {
        return {Error::failure, nullptr};
    }
    auto& desktop = HeadlessDesktop::shared();
    Error admitted =
        desktop.admit(AccessibilityCall{AccessibilityOperation::createObserver, pid, std::nullopt, {}});
    if (admitted != Error::success) {
        return {admitted, nullptr};
    }
    // The private constructor is out of reach of std::make_shared, hence the plain new. Ownership
    // by a shared_ptr from the start is what lets shared_from_this() and weak_from_this() work
    // later.
    auto observer = std::shared_ptr<Observer>(new Observer(pid, std::move(callback)));
    desktop.observers().add(observer);
    return {Error::success, std::move(observer)};
}

Observer::Observer(Pid pid, Callback callback)
    : pid_(pid), callback_(std::move(callback)), source_(dispatch::RunLoopSource::make()) {}

Observer::~Observer() = default;

Error Observer::addNotification(const Element& element, std::string_view notification, Context context) {
    auto& desktop = HeadlessDesktop::shared();
    Error admitted = desktop.admit(AccessibilityCall{AccessibilityOperation::addNotification,
                                                     element.processIdentifier(), element, notification});
    if (admitted != Error::success) {
        return admitted;
    }
    // An observer of process 10 refuses an element of process 11, and the system-wide element
    // whatever its process.
    if (element.processIdentifier() != pid_ || element.kind() == Element::Kind::systemWide) {
        return Error::failure;
    }
    Error valid = desktop.read(
        [&](const DesktopState& state) { return headless::elementModel::validity(state, element); });
    if (valid != Error::success) {
        return valid;
    }
    {
        std::lock_guard lock(mutex_);
        auto existing =
            std::find_if(registrations_.begin(), registrations_.end(), [&](const Registration& registration) {
                return registration.element == element && registration.notification == notification;
            });
        // Registering the same pair again keeps its id and replaces the context, so an event
        // already signalled is delivered with the new context. The registry's index already holds
        // the pair and needs no second entry.
        if (existing != registrations_.end()) {
            existing->context = std::move(context);
            return Error::success;
        }
        // Ids count up from 1 and are not reused: an event signalled for a removed registration
        // cannot reach a later one for the same element and name.
        registrations_.push_back(
            Registration{nextRegistration_++, element, std::string(notification), std::move(context)});
    }
    // The desktop finds the observers of a notification through this index, not by asking each.
    desktop.observers().registered(shared_from_this(), element, std::string(notification));
    return Error::success;
}

// Neither admission nor the element's validity is checked here, so a registration can still be
// removed after its window has closed. A pair that is not registered gives failure and leaves the
// index alone.
Error Observer::removeNotification(const Element& element, std::string_view notification) {
    {
        std::lock_guard lock(mutex_);
        auto existing =
            std::find_if(registrations_.begin(), registrations_.end(), [&](const Registration& registration) {
                return registration.element == element && registration.notification == notification;
            });
        if (existing == registrations_.end()) {
            return Error::failure;
        }
        registrations_.erase(existing);
    }
    HeadlessDesktop::shared().observers().unregistered(shared_from_this(), element,
                                                       std::string(notification));
    return Error::success;
}

std::size_t Observer::registrationCount() const {
    std::lock_guard lock(mutex_);
    return registrations_.size();
}

void Observer::notify(const Element& element, const std::string& notification) {
    std::vector<std::uint64_t> hearing;
    {
        std::lock_guard lock(mutex_);
        for (const auto& registration : registrations_) {
            if (registration.notification != notification) {
                continue;
            }
            // With id 1 on a window and id 2 on its application, a change of that window collects
            // both ids; a change of another window of the application collects only id 2.
            bool onElement = registration.element == element;
            bool onItsApplication = registration.element.kind() == Element::Kind::application &&
                                    registration.element.processIdentifier() == element.processIdentifier();
            if (onElement || onItsApplication) {
                hearing.push_back(registration.id);
            }
        }
    }
    // A queued event must not keep the observer alive: once the last owner lets go, lock() gives
    // null and the event does nothing.
    std::weak_ptr<Observer> weakSelf = weak_from_this();
    const bool isTitle = notification == notification::titleChanged;
    for (std::uint64_t id : hearing) {
        if (!isTitle) {
            source_->signal([weakSelf, id, element, notification] {
                if (auto self = weakSelf.lock()) {
                    self->deliver(id, element, notification);
                }
            });
            continue;
        }
        const WaitingTitle waiting = waitingTitleOf(id, element);
        {
            std::lock_guard lock(mutex_);
            if (!waitingTitles_.insert(waiting).second) {
                continue;  // the one waiting will read the latest title
            }
        }
        // The change waits until it is handed over, or until its event is dropped (the source
        // detached): either way the next change is signalled again.
        struct Waits {
            std::weak_ptr<Observer> observer;
            WaitingTitle title;
            ~Waits() {
                if (auto self = observer.lock()) {
                    self->titleNoLongerWaits(title);
                }
            }
        };
        // Made in place: a moved-from copy would end the wait as it goes.
        std::shared_ptr<Waits> waits(new Waits{weakSelf, waiting});
        // Copies of the event share one Waits, whose destructor runs when the last copy goes. That
        // destructor locks mutex_, which is not recursive, so an event must not be signalled or
        // dropped with mutex_ held.
        source_->signal([weakSelf, id, element, notification, waits] {
            if (auto self = weakSelf.lock()) {
                // Before the callback: a change while it runs is signalled anew.
                self->titleNoLongerWaits(waits->title);
                self->deliver(id, element, notification);
            }
        });
    }
}

Observer::WaitingTitle Observer::waitingTitleOf(std::uint64_t registration, const Element& element) {
    return {registration, static_cast<int>(element.kind()), element.windowNumber()};
}

void Observer::titleNoLongerWaits(const WaitingTitle& title) {
    std::lock_guard lock(mutex_);
    waitingTitles_.erase(title);
}

void Observer::deliver(std::uint64_t registration, const Element& element, const std::string& notification) {
    Context context;
    {
        std::lock_guard lock(mutex_);
        auto found =
            std::find_if(registrations_.begin(), registrations_.end(),
                         [&](const Registration& candidate) { return candidate.id == registration; });
        if (found == registrations_.end()) {
            return;  // removed since the notification was signalled
        }
        // Copied because the registration may be replaced or erased as soon as the lock is
        // released.
        context = found->context;
    }
    // With mutex_ free, the callback may add or remove registrations on this same observer, even
    // the one being delivered, without deadlock.
    callback_(*this, element, notification, context);
}

}  // namespace platform::ax
