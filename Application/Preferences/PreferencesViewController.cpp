/*
 * Builds the three-tab preferences content in code, registers it as a nib, and runs the
 * start-at-login and hotkey controls on it. Loading fills the tabs, binds the recorders and
 * subscribes the feedback request to a subject; each appearance and each checkbox click then
 * pushes the current login-item state through that subject. The login items are the source of
 * truth, and the checkbox and the request only mirror them. The subscription has to exist before
 * the first push, since a publish subject does not replay values to later subscribers.
 */
#include "Application/Preferences/PreferencesViewController.h"

#include "Application/Preferences/PreferencesStartAtLoginAnalyticsEvent.h"
#include "Frameworks/Hotkey/Model/ChildHotkeyName.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Base/BrokenInvariant.h"
#include "Support/Rx/MainScheduler.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

// Both sizes are shared by the root view and the Advanced page, so changing one resizes the two
// together. The page comes out at 480 by 270.
constexpr double preferencesWidth = 520;
constexpr double height = 340;

// Lays out the Advanced page and connects its controls to the nib's owner by name. The outlet
// names must match those declared in the controller's header, and the action names those added in
// its constructor.
std::shared_ptr<View> buildAdvancedView(NibLoader& nib) {
    auto advanced = nib.make<View>(Rect(0, 0, preferencesWidth - 40, height - 70));
    // Rows are placed by subtracting from the top edge. With top at 270, the cycle label sits at
    // 226, the reverse label at 190 and the checkbox at 140, which leaves the request's band from
    // 20 to 90 free.
    double top = height - 70;
    auto cycleLabel = TextField::label("Cycle through windows:", Rect(20, top - 44, 170, 20));
    auto cycleRecorder = nib.make<hotkey::HotkeyRecorderView>(Rect(200, top - 48, 260, 26));
    auto reverseLabel = TextField::label("Cycle backwards:", Rect(20, top - 80, 170, 20));
    auto reverseRecorder = nib.make<hotkey::HotkeyRecorderView>(Rect(200, top - 84, 260, 26));
    auto checkbox = Button::checkbox("Start Velmar at login", Rect(20, top - 130, 300, 22));
    // The question and the button share one container, so hiding that single view hides the whole
    // request.
    auto request = nib.make<View>(Rect(20, 20, preferencesWidth - 80, 70));
    auto question = TextField::label("Turned start at login off? Tell us why, it helps us improve Velmar.",
                                     Rect(0, 40, preferencesWidth - 80, 20));
    auto feedback = Button::pushButton("Give Feedback", Rect(0, 4, 140, 30));
    request->addSubview(question);
    request->addSubview(feedback);
    for (const auto& view : std::vector<std::shared_ptr<View>>{cycleLabel, cycleRecorder, reverseLabel,
                                                               reverseRecorder, checkbox, request}) {
        advanced->addSubview(view);
    }
    nib.connectOwner("hotkeyRecorderView", cycleRecorder);
    nib.connectOwner("previousHotkeyRecorderView", reverseRecorder);
    nib.connectOwner("startAtLoginCheckbox", checkbox);
    nib.connectOwner("startAtLoginDisabledFeedbackRequestView", request);
    nib.connectAction(checkbox, "startAtLoginCheckboxAction:", nib.owner());
    nib.connectAction(feedback, "startAtLoginDisabledFeedbackAction:", nib.owner());
    return advanced;
}

void buildPreferencesViewControllerNib(NibLoader& nib) {
    auto root = nib.make<View>(Rect(0, 0, preferencesWidth, height));
    auto tabs = nib.make<TabView>(Rect(12, 12, preferencesWidth - 24, height - 24));
    root->addSubview(tabs);
    auto about = nib.make<TabViewItem>("about");
    about->setLabel("About");
    // About and Appearance start with empty views; viewDidLoad gives these items their real view
    // controllers.
    about->setView(nib.make<View>());
    auto appearance = nib.make<TabViewItem>("appearance");
    appearance->setLabel("Appearance");
    appearance->setView(nib.make<View>());
    auto advanced = nib.make<TabViewItem>("advanced");
    advanced->setLabel("Advanced");
    advanced->setView(buildAdvancedView(nib));
    // The order here is the order of the tabs on screen, and the first one is what the window
    // opens on.
    for (const auto& item : {about, appearance, advanced}) {
        tabs->addTabViewItem(item);
    }
    nib.connectOwner("view", root);
    nib.connectOwner("aboutTabViewItem", about);
    nib.connectOwner("appearanceTabViewItem", appearance);
    nib.connectOwner("advancedTabViewItem", advanced);
}

// The registration is a side effect of initialising this constant, which happens without an
// explicit call. The value true exists only because the constant needs one.
[[maybe_unused]] const bool preferencesViewControllerNibRegistered = [] {
    Nib::registerNib(PreferencesViewController::nibName, buildPreferencesViewControllerNib);
    return true;
}();

}  // namespace

PreferencesViewController::PreferencesViewController(
    std::shared_ptr<StartupManager> startupManager,
    std::shared_ptr<AboutViewControllerRetriever> aboutViewControllerRetriever,
    std::shared_ptr<AppearanceViewControllerRetriever> appearanceViewControllerRetriever,
    std::shared_ptr<hotkey::HotkeyRecorderViewInjector> hotkeyRecorderViewInjector,
    std::shared_ptr<FeedbackDisplayer> feedbackDisplayer,
    std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker)
    : ViewController(nibName),
      startupManager_(std::move(startupManager)),
      aboutViewControllerRetriever_(std::move(aboutViewControllerRetriever)),
      appearanceViewControllerRetriever_(std::move(appearanceViewControllerRetriever)),
      hotkeyRecorderViewInjector_(std::move(hotkeyRecorderViewInjector)),
      feedbackDisplayer_(std::move(feedbackDisplayer)),
      analyticsEventTracker_(std::move(analyticsEventTracker)) {
    // These strings must equal the ones passed to connectAction in buildAdvancedView, trailing
    // colon included.
    addAction("startAtLoginCheckboxAction:", &PreferencesViewController::startAtLoginCheckboxAction);
    addAction("startAtLoginDisabledFeedbackAction:",
              &PreferencesViewController::startAtLoginDisabledFeedbackAction);
}

PreferencesViewController::PreferencesViewController(const Coder& coder) : ViewController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

void PreferencesViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The retriever may return null; the About tab then keeps the empty view from the nib.
    if (auto about = aboutViewControllerRetriever_->getViewController()) {
        aboutTabViewItem->setViewController(about);
    }
    appearanceTabViewItem->setViewController(appearanceViewControllerRetriever_->getViewController());
    hotkeyRecorderViewInjector_->inject(hotkeyRecorderView.get());
    hotkeyRecorderViewInjector_->inject(previousHotkeyRecorderView.get());
    // Both recorders edit the same stored name. The absent child selects the hotkey itself, while
    // the second recorder names the previousCycle child.
    hotkeyRecorderView->setHotkeyBinding(hotkey::HotkeyBinding{cycleHotkeyName, std::nullopt, false, false});
    previousHotkeyRecorderView->setHotkeyBinding(hotkey::HotkeyBinding{
        cycleHotkeyName, std::string(hotkey::rawValue(hotkey::ChildHotkeyName::previousCycle)), true, false});

    // The subscription holds the view weakly, so it does not keep it alive, and a push that comes
    // after the view is gone does nothing.
    std::weak_ptr<View> requestView = startAtLoginDisabledFeedbackRequestView.get();
    // An error on the stream counts as enabled, which hides the request. Delivery is moved to the
    // main scheduler because the subscriber touches a view.
    startAtLoginEnabledSubject_.asObservable()
        .catchErrorJustReturn(true)
        .observeOn(rx::MainScheduler::instance())
        .subscribe([requestView](const bool& enabled) {
            if (auto view = requestView.lock()) {
                view->setHidden(enabled);
            }
        })
        .disposed(disposeBag_);
}

void PreferencesViewController::viewDidAppear() {
    ViewController::viewDidAppear();
    // An item found in a fresh snapshot means enabled. Nothing is cached between appearances, so
    // changes made elsewhere show up the next time the window is shown.
    const bool enabled = startupManager_->loginItem(startupManager_->loginItemsSnapshot()).has_value();
    startAtLoginCheckbox->setState(enabled ? controlstate::on : controlstate::off);
    startAtLoginEnabledSubject_.onNext(enabled);
}

void PreferencesViewController::startAtLoginCheckboxAction(const std::shared_ptr<Object>&) {
    // The checkbox already holds its new state when the action runs, so this reads what the user
    // wants, not what was there before.
    const bool requested = startAtLoginCheckbox->state() == controlstate::on;
    // Switching off removes the item only if there is one. If it has already gone, nothing is
    // removed and the steps below still run.
    if (requested) {
        startupManager_->setStartAtLogin(true);
    } else if (auto item = startupManager_->loginItem(startupManager_->loginItemsSnapshot())) {
        startupManager_->removeLoginItem(*item);
    }
    // The login items may refuse the change (logged by the startup manager): show what they hold,
    // so the window never claims a start at login that will not happen.
    const bool enabled = startupManager_->loginItem(startupManager_->loginItemsSnapshot()).has_value();
    // Example: the user switches on but the list refuses, so requested is true and enabled is
    // false, and the checkbox goes back to off.
    if (enabled != requested) {
        startAtLoginCheckbox->setState(enabled ? controlstate::on : controlstate::off);
    }
    startAtLoginEnabledSubject_.onNext(enabled);
    // Reports the user's choice and not the outcome: a refused switch-on is still tracked as
    // enabled.
    analyticsEventTracker_->track(std::make_shared<PreferencesStartAtLoginAnalyticsEvent>(
        requested ? PreferencesStartAtLoginAnalyticsEvent::Case::enabled
                  : PreferencesStartAtLoginAnalyticsEvent::Case::disabled));
}

void PreferencesViewController::startAtLoginDisabledFeedbackAction(const std::shared_ptr<Object>&) {
    analyticsEventTracker_->track(std::make_shared<PreferencesStartAtLoginDisabledFeedbackAnalyticsEvent>());
    // The displayer is optional. Without one, the event tracked above is all that happens.
    if (feedbackDisplayer_) {
        feedbackDisplayer_->displayFeedback(nullptr);
    }
}

void PreferencesViewController::mouseDown(const Event&) {
    // The view may not be in a window, in which case there is no focus to move.
    auto window = view()->window();
    if (!window) {
        return;
    }
    window->makeFirstResponder(self<PreferencesViewController>());
    // The recorders record while they hold the focus: giving it to the window ends a recording.
    for (const auto& recorder : {hotkeyRecorderView.lock(), previousHotkeyRecorderView.lock()}) {
        // Both recorders are cancelled without asking which one is recording; an outlet with
        // nothing behind it is skipped.
        if (recorder) {
            recorder->cancelRecording();
        }
    }
}

}  // namespace velmar
