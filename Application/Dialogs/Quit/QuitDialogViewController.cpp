/*
 * Lays out the quit dialog in code and carries out its three choices. The layout is registered
 * under a nib name, and its buttons are tied to the controller by action names that the
 * constructor maps to methods. Each handler tracks the choice first, then closes the window,
 * schedules termination or hands over to the feedback window.
 */
#include "Application/Dialogs/Quit/QuitDialogViewController.h"

#include "Application/Dialogs/Quit/QuitDialogActionAnalyticsEvent.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Base/BrokenInvariant.h"
#include "Support/Dispatch/Clock.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

// Runs during static initialization, so the layout is registered without an explicit call. The
// constant exists only to trigger the lambda, hence maybe_unused.
[[maybe_unused]] const bool quitDialogViewControllerNibRegistered = [] {
    Nib::registerNib(QuitDialogViewController::nibName, [](NibLoader& nib) {
        auto root = nib.make<View>(Rect(0, 0, 420, 150));
        auto message = TextField::label("Do you really want to quit Velmar?", Rect(20, 100, 380, 24));
        root->addSubview(message);
        // The buttons share one row with gaps of 10: 20 to 200, 210 to 300 and 310 to 400, which
        // leaves a margin of 20 in the width of 420.
        auto feedback = Button::pushButton("Give Feedback, Then Quit", Rect(20, 20, 180, 32));
        auto doNotQuit = Button::pushButton("Don't Quit", Rect(210, 20, 90, 32));
        auto justQuit = Button::pushButton("Quit", Rect(310, 20, 90, 32));
        for (const auto& button : {feedback, doNotQuit, justQuit}) {
            root->addSubview(button);
        }
        nib.connectOwner("view", root);
        nib.connectAction(doNotQuit, "doNotQuitPressed:", nib.owner());
        nib.connectAction(justQuit, "justQuitPressed:", nib.owner());
        nib.connectAction(feedback, "feedbackThenQuitPressed:", nib.owner());
    });
    return true;
}();

}  // namespace

QuitDialogViewController::QuitDialogViewController(
    std::shared_ptr<FeedbackDisplayer> feedbackDisplayer,
    std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker,
    std::shared_ptr<TerminatesAfterDelay> terminatesAfterDelay)
    : ViewController(nibName),
      feedbackDisplayer_(std::move(feedbackDisplayer)),
      analyticsEventTracker_(std::move(analyticsEventTracker)),
      terminatesAfterDelay_(std::move(terminatesAfterDelay)) {
    // These names must match the strings passed to connectAction above exactly, including the
    // colon.
    addAction("doNotQuitPressed:", &QuitDialogViewController::doNotQuitPressed);
    addAction("justQuitPressed:", &QuitDialogViewController::justQuitPressed);
    addAction("feedbackThenQuitPressed:", &QuitDialogViewController::feedbackThenQuitPressed);
}

// Decoding would leave the three collaborators null, so this path stops instead of giving a dialog
// whose buttons can't work.
QuitDialogViewController::QuitDialogViewController(const Coder& coder) : ViewController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

void QuitDialogViewController::closeWindow() {
    // The view may not be in a window, in which case there is nothing to close.
    if (auto window = view()->window()) {
        window->close();
    }
}

void QuitDialogViewController::doNotQuitPressed(const std::shared_ptr<Object>&) {
    analyticsEventTracker_->track(
        std::make_shared<QuitDialogActionAnalyticsEvent>(QuitDialogActionAnalyticsEvent::Action::doNotQuit));
    closeWindow();
}

void QuitDialogViewController::justQuitPressed(const std::shared_ptr<Object>&) {
    analyticsEventTracker_->track(
        std::make_shared<QuitDialogActionAnalyticsEvent>(QuitDialogActionAnalyticsEvent::Action::justQuit));
    closeWindow();
    // The deadline is counted from here, after the choice is tracked and the window closed, so the
    // dialog is gone during the wait.
    terminatesAfterDelay_->terminate(dispatch::now() + dispatch::seconds(quitDelaySeconds));
}

void QuitDialogViewController::feedbackThenQuitPressed(const std::shared_ptr<Object>&) {
    analyticsEventTracker_->track(std::make_shared<QuitDialogActionAnalyticsEvent>(
        QuitDialogActionAnalyticsEvent::Action::feedbackThenQuit));
    // The callback holds a strong reference, so the controller outlives the wait for feedback even
    // if the dialog is closed meanwhile; it is also passed as the sender of the termination.
    auto self = this->self<Object>();
    feedbackDisplayer_->displayFeedback([self](bool) {
        // Whether or not feedback was sent, the process ends once the feedback window is done.
        Application::shared()->terminate(self);
    });
}

}  // namespace velmar
