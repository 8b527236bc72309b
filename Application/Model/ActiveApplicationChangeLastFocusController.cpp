/*
 * Turns each process activation into a pair of focused window number and pid, then hands both to
 * the last-focus store. The accessibility lookup happens in the stream ahead of the hop to the
 * main scheduler, and the store is touched only after it.
 */
#include "Application/Model/ActiveApplicationChangeLastFocusController.h"

#include <utility>

#include "Application/Util/PlatformWrappers.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/Names.h"
#include "Support/Rx/MainScheduler.h"

namespace velmar {

namespace ax = platform::ax;

void ActiveApplicationChangeLastFocusController::start() {
    // Must come before the new subscription is added, since replacing the bag afterwards would
    // dispose that one too.
    disposeBag_ = rx::DisposeBag();
    using FocusRecord = std::pair<WindowID, Pid>;
    auto accessibilityAPI = accessibilityAPI_;
    // Held weakly so the subscription does not keep the store alive; records arriving after it is
    // gone are dropped.
    std::weak_ptr<LastFocusWindowDataStore> weakStore = lastFocusWindowDataStore_;
    activeApplicationObserver_->getActivatedProcesses()
        .flatMap([accessibilityAPI](const Pid& pid) {
            auto focused = accessibilityAPI->copyAttributeValue(ax::createApplication(pid),
                                                                ax::attribute::focusedWindow);
            // A missing value or one of another type gives null, and then not even the pid is
            // recorded.
            const ax::Element* element = focused ? focused->as<ax::Element>() : nullptr;
            if (element == nullptr) {
                return rx::Observable<FocusRecord>::empty();
            }
            return rx::Observable<FocusRecord>::just(FocusRecord{windowNumber(*element), pid});
        })
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weakStore](const FocusRecord& record) {
            if (auto store = weakStore.lock()) {
                store->processFocused(record.second);
                store->windowFocused(record.first, record.second);
            }
        })
        .disposed(disposeBag_);
}

}  // namespace velmar
