#include "Application/Switcher/MixedList/View/MixedListWindowController.h"

#include "Application/Switcher/Hotkey/CycleActiveTracker.h"
#include "Application/Switcher/MixedList/Analytics/AbandonSwitcherAnalyticsEvent.h"
#include "Application/Switcher/MixedList/DiscoversIfSearching.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/WindowServer/WindowLevel.h"
#include "Platform/Workspace/Workspace.h"
#include "Support/Base/BrokenInvariant.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

namespace {

const char* text(bool value) {
    return value ? "true" : "false";
}

}  // namespace

MixedListWindowController::MixedListWindowController(std::shared_ptr<logging::Logger> log,
                                                     rx::PublishSubject<bool> trackingAreaEnabledSubject,
                                                     std::shared_ptr<SwitcherView> switcherView,
                                                     const std::shared_ptr<platform::ui::Window>& window)
    : WindowController(window),
      log_(std::move(log)),
      trackingAreaEnabledSubject_(std::move(trackingAreaEnabledSubject)),
      switcherView_(std::move(switcherView)) {
    if (!window) {
        return;
    }
    log_->debug([&] { return std::string("isReleasedWhenClosed ") + text(window->isReleasedWhenClosed()); },
                "init(log:trackingAreaEnabledSubject:switcherView:window:)");
    window->setReleasedWhenClosed(false);
    log_->debug([&] { return std::string("isOneShot ") + text(window->isOneShot()); },
                "init(log:trackingAreaEnabledSubject:switcherView:window:)");
    window->setOneShot(false);
    window->setCollectionBehavior(platform::ui::collection::fullScreenAuxiliary |
                                  platform::ui::collection::moveToActiveSpace);
    window->setLevel(
        platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::overlay));
    window->setOpaque(false);
    window->setBackgroundColor(platform::Color::clear());
    window->setStyleMask(platform::ui::style::borderless);
    window->setAccessibilityRole("AXUnknown");
    window->setAccessibilitySubrole("AXDialog");
    window->setHasShadow(true);
}

CycleActiveTracker& MixedListWindowController::tracker() const {
    if (!cycleActiveTracker) {
        base::stopOnBrokenInvariant("MixedListWindowController: the composition set no CycleActiveTracker");
    }
    return *cycleActiveTracker;
}

void MixedListWindowController::windowDidLoad() {
    WindowController::windowDidLoad();
    if (auto window = this->window()) {
        window->setDelegate(std::dynamic_pointer_cast<platform::ui::WindowDelegate>(shared_from_this()));
    }
}

void MixedListWindowController::show() {
    // A new switcher on screen: nothing has been chosen in it yet, even when the window kept key
    // status since the previous choice.
    actionComplete_ = false;
    ++showings_;
    if (auto window = this->window()) {
        window->makeKeyAndOrderFront();
        window->setAlphaValue(1.0);
        window->setAcceptsMouseMovedEvents(true);
    }
}

void MixedListWindowController::close(bool actionComplete) {
    // A choice closes twice, as completed by the item shower and as cancelled by the view that
    // follows the choice's close request, in either order: once chosen, the switcher stays a choice
    // until the next one opens or key status leaves.
    actionComplete_ = actionComplete_ || actionComplete;
    tracker().cycleActive = false;
    auto window = this->window();
    if (window) {
        window->setAlphaValue(0);
    }
    trackingAreaEnabledSubject_.onNext(false);
    if (window) {
        window->setAcceptsMouseMovedEvents(false);
    }
    switcherView_->switcherDidHide();
    if (!actionComplete && window && window->isKeyWindow()) {
        // Not at once: a choice closes first without and then with a completed action, and a new
        // switcher may open on the still key window. Only a cancel that stands gives key status back.
        giveKeyStatusBackSoon(true);
    }
}

void MixedListWindowController::choiceActivatedNothing() {
    auto window = this->window();
    if (window && window->isKeyWindow()) {
        giveKeyStatusBackSoon(false);
    }
}

void MixedListWindowController::giveKeyStatusBackSoon(bool onlyForACancel) {
    std::weak_ptr<MixedListWindowController> weakSelf =
        std::static_pointer_cast<MixedListWindowController>(shared_from_this());
    dispatch::Queue::main()->async([weakSelf, onlyForACancel, showing = showings_] {
        auto self = weakSelf.lock();
        if (!self || self->showings_ != showing || (onlyForACancel && self->actionComplete_)) {
            return;
        }
        auto window = self->window();
        if (window && window->isKeyWindow() && window->alphaValue() == 0) {
            self->giveKeyStatusBack();
        }
    });
}

void MixedListWindowController::rememberWhatIsActive() {
    auto application = platform::ui::Application::shared();
    if (!application->isActive()) {
        ownKeyWindowBefore_.reset();
        applicationBefore_ = platform::workspace::frontmostApplication();
        return;
    }
    auto keyWindow = application->keyWindow();
    if (keyWindow && keyWindow == this->window()) {
        return;
    }
    ownKeyWindowBefore_ = keyWindow;
    applicationBefore_.reset();
}

void MixedListWindowController::giveKeyStatusBack() {
    if (auto own = ownKeyWindowBefore_.lock(); own && own->isVisible() && own->canBecomeKeyWindow()) {
        // This program stays active; its window that was key takes key status again.
        own->makeKeyWindow();
        return;
    }
    if (applicationBefore_ && !applicationBefore_->isTerminated()) {
        applicationBefore_->activate(0);
    }
    // Whether or not another application took over, this one stops being active, so the invisible
    // window resigns key status (and reports the abandon) now.
    platform::ui::Application::shared()->deactivate();
}

void MixedListWindowController::windowDidResignKey(platform::ui::Window& window) {
    tracker().cycleActive = false;
    window.setAlphaValue(0);
    log_->debug([&] { return std::string("windowDidResignKey, actionComplete: ") + text(actionComplete_); },
                "windowDidResignKey(_:)");
    if (!actionComplete_) {
        if (!analyticsEventTracker) {
            base::stopOnBrokenInvariant(
                "MixedListWindowController: the composition set no AnalyticsEventTracker");
        }
        std::optional<bool> isFromSearch;
        if (auto model = discoversIfSearching.lock()) {
            isFromSearch = model->isSearching();
        }
        std::optional<double> openDuration;
        if (openTime) {
            openDuration = dispatch::toSeconds(dispatch::now() - *openTime);
        }
        analyticsEventTracker->track(
            std::make_shared<AbandonSwitcherAnalyticsEvent>(switcherType, isFromSearch, openDuration));
    }
    actionComplete_ = false;
    switcherType.reset();
    openTime.reset();
    trackingAreaEnabledSubject_.onNext(false);
    window.setAcceptsMouseMovedEvents(false);
    switcherView_->switcherDidHide();
}

void MixedListWindowController::windowWillClose(platform::ui::Window&) {
    tracker().cycleActive = false;
}

void MixedListWindowController::mouseMoved(const platform::ui::Event& event) {
    WindowController::mouseMoved(event);
    trackingAreaEnabledSubject_.onNext(true);
    if (auto window = this->window()) {
        window->setAcceptsMouseMovedEvents(false);
    }
}

}  // namespace velmar
