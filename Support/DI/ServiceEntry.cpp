/*
 * Edits one shared Registration in place, under the mutex that the registration itself points to.
 */
#include "Support/DI/ServiceEntry.h"

#include "Support/DI/Registration.h"

namespace di::detail {

EntryHandle::EntryHandle(std::shared_ptr<Registration> registration)
    : registration_(std::move(registration)) {}

void EntryHandle::setScope(Scope scope) {
    // The mutex is recursive, so a thread already holding it can call this without deadlock.
    std::lock_guard guard(*registration_->lock);
    // Setting the current scope again changes nothing and keeps an instance already made.
    if (registration_->scope == scope) {
        return;
    }
    // An instance kept under the old scope must not outlive the change.
    registration_->scope = scope;
    registration_->instance.reset();
    registration_->weakInstance.reset();
}

Scope EntryHandle::scope() const {
    std::lock_guard guard(*registration_->lock);
    return registration_->scope;
}

void EntryHandle::addInitStep(std::function<void(Resolver&, const std::shared_ptr<void>&)> step) {
    std::lock_guard guard(*registration_->lock);
    registration_->initCompleted.push_back(std::move(step));
}

}  // namespace di::detail
