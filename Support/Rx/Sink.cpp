/*
 * Ends a subscription and settles which thread lets go of its handlers. State changes happen under
 * the mutex, while the upstream's teardown and the handlers' release run after unlocking, since
 * either may call back into the sink. dispose() and the delivering thread both try to claim the
 * release, and the first claim wins.
 */
#include "Support/Rx/Sink.h"

namespace rx::detail {

void SinkCore::dispose() {
    Disposable upstream;
    bool release = false;
    {
        std::lock_guard lock(mutex_);
        if (disposed_.load(std::memory_order_relaxed)) {
            return;
        }
        disposed_.store(true, std::memory_order_release);
        clearQueueLocked();
        upstream = std::exchange(upstream_, Disposable());
        // A delivering thread (possibly this one, inside a handler) lets go of the handlers when it
        // stops; otherwise it is done here.
        release = !delivering_ && claimReleaseLocked();
    }
    upstream.dispose();
    if (release) {
        releaseHandlers();
    }
}

void SinkCore::setUpstream(Disposable upstream) {
    {
        std::lock_guard lock(mutex_);
        if (!disposed_.load(std::memory_order_relaxed)) {
            upstream_ = std::move(upstream);
            return;
        }
    }
    upstream.dispose();
}

bool SinkCore::beginDeliveryLocked() {
    if (delivering_ || isDisposed()) {
        return false;
    }
    delivering_ = true;
    return true;
}

void SinkCore::endDeliveryLocked() {
    delivering_ = false;
}

void SinkCore::endDeliveryDisposed() {
    bool release = false;
    {
        std::lock_guard lock(mutex_);
        delivering_ = false;
        release = claimReleaseLocked();
    }
    if (release) {
        releaseHandlers();
    }
}

void SinkCore::abandonDelivery() noexcept {
    bool release = false;
    {
        std::lock_guard lock(mutex_);
        delivering_ = false;
        // Without a dispose() the handlers stay, so a later event can claim delivery again and
        // also hands out what is still in queue_.
        release = disposed_.load(std::memory_order_relaxed) && claimReleaseLocked();
    }
    if (release) {
        releaseHandlers();
    }
}

bool SinkCore::claimReleaseLocked() {
    if (released_) {
        return false;
    }
    // Never reset, which keeps onDisposed from running twice.
    released_ = true;
    return true;
}

}  // namespace rx::detail
