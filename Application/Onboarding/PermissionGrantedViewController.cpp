/*
 * Builds the granted page in code and passes its two button presses on. The layout is registered
 * under the controller's nib name during static initialisation, and it connects views and buttons
 * by name to the outlets and actions of the controller that loads it. The controller keeps no
 * state of a choice: each press goes straight to the result listener.
 */
#include "Application/Onboarding/PermissionGrantedViewController.h"

#include "Platform/Events/KeyNames.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Text/TextField.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

// Initialised before main for the side effect of registering; the value is never read. It shares a
// source file with the constructors, so a program that links the controller gets the registration
// too.
[[maybe_unused]] const bool permissionGrantedViewControllerNibRegistered = [] {
    Nib::registerNib(PermissionGrantedViewController::nibName, [](NibLoader& nib) {
        auto root = nib.make<View>(Rect(0, 0, 400, 260));
        auto title = TextField::label("Velmar is ready", Rect(20, 200, 360, 28));
        title->setFont(platform::Font::boldSystemFont(17));
        auto text = TextField::label("Hold " + platform::events::modifierWord(platform::events::maskCommand) +
                                         " and press Tab to reach any window. The tutorial shows you "
                                         "how in a minute.",
                                     Rect(20, 130, 360, 60));
        root->addSubview(title);
        root->addSubview(text);
        // The feature switches are kept for the page's layout and hidden: the onboarding hands over
        // the same choices whatever they show.
        const char* outlets[] = {"cycleEnabledCheckbox", "searchEnabledCheckbox",
                                 "oneShortcutRecorderEnabledCheckbox", "tabsEnabledCheckbox",
                                 "applicationsEnabledCheckbox"};
        // Each name must match an Outlet declared in the header. All five boxes share one frame,
        // which works only while they stay hidden.
        for (const char* outlet : outlets) {
            auto checkbox = Button::checkbox(outlet, Rect(20, 100, 200, 18));
            checkbox->setHidden(true);
            root->addSubview(checkbox);
            nib.connectOwner(outlet, checkbox);
        }
        // Start ends at 250 + 130 = 380, 20 points from the page's right edge, and Skip ends at
        // 240, 10 points before Start.
        auto start = Button::pushButton("Start Tutorial", Rect(250, 30, 130, 32));
        auto skip = Button::pushButton("Skip Tutorial", Rect(110, 30, 130, 32));
        root->addSubview(skip);
        root->addSubview(start);
        nib.connectOwner("view", root);
        // The action strings must equal those given to addAction in the constructor.
        nib.connectAction(start, "onStartTutorialClick:", nib.owner());
        nib.connectAction(skip, "onSkipTutorialClick:", nib.owner());
    });
    return true;
}();

}  // namespace

PermissionGrantedViewController::PermissionGrantedViewController(
    std::shared_ptr<OnboardingResultListener> onboardingResultListener,
    std::shared_ptr<OnboardingWindowMover> onboardingWindowMover)
    : ViewController(nibName),
      onboardingResultListener_(std::move(onboardingResultListener)),
      onboardingWindowMover_(std::move(onboardingWindowMover)) {
    addAction("onStartTutorialClick:", &PermissionGrantedViewController::onStartTutorialClick);
    addAction("onSkipTutorialClick:", &PermissionGrantedViewController::onSkipTutorialClick);
}

PermissionGrantedViewController::PermissionGrantedViewController(const Coder& coder) : ViewController(coder) {
    // Going on would leave the listener and the mover null, and the methods below use both without
    // a check.
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

void PermissionGrantedViewController::viewDidAppear() {
    ViewController::viewDidAppear();
    // Undoes the move to the corner made when the user opened the accessibility settings.
    onboardingWindowMover_->moveToCenter();
}

void PermissionGrantedViewController::onStartTutorialClick(const std::shared_ptr<Object>&) {
    onboardingResultListener_->startTutorial(handedOnModel);
}

void PermissionGrantedViewController::onSkipTutorialClick(const std::shared_ptr<Object>&) {
    onboardingResultListener_->skipTutorial(handedOnModel);
}

}  // namespace velmar
