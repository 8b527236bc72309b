/*
 * A flag folds repeated loss reports into one cycle. The first report sets it, shows the error and
 * subscribes to the permission poll; the poll's event clears it and restarts tracking, and the
 * next report then opens a new cycle. The subscription sits in a bag this object owns, so the poll
 * does not outlast it.
 */
#include "Application/Util/AccessibilityAPIDisabledListener.h"

#include "Frameworks/Analytics/Events/APIDisabledAnalyticsEvent.h"
#include "Frameworks/Analytics/Events/APIEnabledAnalyticsEvent.h"
#include "Support/Rx/MainScheduler.h"

namespace velmar {

AccessibilityAPIDisabledListener::AccessibilityAPIDisabledListener(
    std::shared_ptr<WindowTrackerStarter> windowTracker,
    std::shared_ptr<APIDisabledErrorDisplayer> apiDisabledErrorDisplayer,
    std::shared_ptr<TimedPermissionChecker> timedPermissionChecker,
    std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker)
    : windowTracker_(std::move(windowTracker)),
      apiDisabledErrorDisplayer_(std::move(apiDisabledErrorDisplayer)),
      timedPermissionChecker_(std::move(timedPermissionChecker)),
      analyticsEventTracker_(std::move(analyticsEventTracker)) {}

void AccessibilityAPIDisabledListener::handleAPIDisabled() {
    if (disabled_) {
        return;
    }
    // Set before the calls below, so a report that arrives while they run returns at the check
    // above.
    disabled_ = true;
    analyticsEventTracker_->track(std::make_shared<analytics::APIDisabledAnalyticsEvent>());
    apiDisabledErrorDisplayer_->show();

    // A new bag ends the poll of an earlier loss, if it still runs.
    timedPermissionCheckerDisposeBag_.emplace();
    // The subscription belongs to a member's bag, so a strong pointer in the closure would make
    // this object keep itself alive.
    std::weak_ptr<AccessibilityAPIDisabledListener> weakSelf = weak_from_this();
    // Whatever thread the poll emits on, the handler runs on the main thread, where the flag is
    // used without a lock.
    timedPermissionChecker_->observePermissionGranted()
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weakSelf](const rx::Unit&) {
            if (auto self = weakSelf.lock()) {
                self->handleAPIEnabled();
            }
        })
        .disposed(*timedPermissionCheckerDisposeBag_);
}

void AccessibilityAPIDisabledListener::handleAPIEnabled() {
    disabled_ = false;
    windowTracker_->start();
    apiDisabledErrorDisplayer_->dismiss();
    analyticsEventTracker_->track(std::make_shared<analytics::APIEnabledAnalyticsEvent>(
        analytics::APIEnabledAnalyticsEvent::Source::recovery));
}

}  // namespace velmar
