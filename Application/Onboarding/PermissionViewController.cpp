/*
 * Shows the permission page and ties a permission poll to its time on screen. The nib builder
 * registered at start-up lays out the view and wires the button to the action that the constructor
 * adds under the same name. Appearing subscribes to the checker, and the first grant is passed on
 * the main thread to the completion listener. Disappearing disposes that subscription, so both
 * overrides must go on calling their base versions and stay paired around the same stored
 * disposable.
 */
#include "Application/Onboarding/PermissionViewController.h"

#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Text/TextField.h"
#include "Support/Base/BrokenInvariant.h"
#include "Support/Rx/MainScheduler.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

// The initializer runs for its side effect: it registers the builder under nibName, the name the
// constructor later hands to ViewController. The bool only gives the call a place at namespace
// scope.
[[maybe_unused]] const bool permissionViewControllerNibRegistered = [] {
    Nib::registerNib(PermissionViewController::nibName, [](NibLoader& nib) {
        auto root = nib.make<View>(Rect(0, 0, 400, 260));
        auto title = TextField::label("Turn on accessibility for Velmar", Rect(20, 200, 360, 28));
        title->setFont(platform::Font::boldSystemFont(17));
        auto text = TextField::label(
            "Velmar reads the windows of your applications through the accessibility interface. Open the "
            "accessibility settings and turn Velmar on; this page moves on by itself.",
            Rect(20, 90, 360, 100));
        auto open = Button::pushButton("Open Accessibility Settings", Rect(20, 30, 240, 32));
        root->addSubview(title);
        root->addSubview(text);
        root->addSubview(open);
        nib.connectOwner("view", root);
        // The action string has to match the one given to addAction in the constructor, including
        // the colon, because the two are linked by text alone.
        nib.connectAction(open, "onAccessibilitySettingsClick:", nib.owner());
    });
    return true;
}();

}  // namespace

PermissionViewController::PermissionViewController(
    std::shared_ptr<TimedPermissionChecker> timedPermissionChecker,
    std::shared_ptr<AccessibilitySettingsOpener> accessibilitySettingsOpener,
    std::shared_ptr<PageCompletedListener> pageCompletedListener,
    std::shared_ptr<OnboardingWindowMover> onboardingWindowMover)
    : ViewController(nibName),
      timedPermissionChecker_(std::move(timedPermissionChecker)),
      accessibilitySettingsOpener_(std::move(accessibilitySettingsOpener)),
      pageCompletedListener_(std::move(pageCompletedListener)),
      onboardingWindowMover_(std::move(onboardingWindowMover)) {
    addAction("onAccessibilitySettingsClick:", &PermissionViewController::onAccessibilitySettingsClick);
}

// A decoded page would have null services and no registered action, so this way of making one
// counts as a broken invariant.
PermissionViewController::PermissionViewController(const Coder& coder) : ViewController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

void PermissionViewController::viewDidAppear() {
    ViewController::viewDidAppear();
    std::weak_ptr<PermissionViewController> weak = self<PermissionViewController>();
    // A page can appear again, so an earlier subscription is disposed before it is replaced;
    // otherwise two polls could each report a completion.
    if (timedPermissionCheckerDisposable_) {
        timedPermissionCheckerDisposable_->dispose();
    }
    // The order matters: observeOn moves the news to the main thread before take(1) and the
    // listener see it, and take(1) ends the subscription after the first grant.
    timedPermissionCheckerDisposable_ = timedPermissionChecker_->observePermissionGranted()
                                            .observeOn(rx::MainScheduler::instance())
                                            .take(1)
                                            .subscribe([weak](const rx::Unit&) {
                                                // The page holds the disposable, so the callback
                                                // holds the page only weakly and does not prolong
                                                // its life. If the page is gone, the news is
                                                // dropped.
                                                if (auto page = weak.lock()) {
                                                    page->pageCompletedListener_->pageCompleted();
                                                }
                                            });
}

// The disposable stays stored after it is disposed, so a later viewDidAppear disposes it once more
// before subscribing afresh.
void PermissionViewController::viewWillDisappear() {
    ViewController::viewWillDisappear();
    if (timedPermissionCheckerDisposable_) {
        timedPermissionCheckerDisposable_->dispose();
    }
}

// Only a click uses the opener and the mover, so a page whose button is never pressed works with
// both null.
void PermissionViewController::onAccessibilitySettingsClick(const std::shared_ptr<Object>&) {
    accessibilitySettingsOpener_->open();
    onboardingWindowMover_->moveToTopRightCorner();
}

}  // namespace velmar
