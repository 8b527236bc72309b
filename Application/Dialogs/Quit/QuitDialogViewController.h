#pragma once

#include <memory>

#include "Application/Dialogs/Quit/TerminatesAfterDelay.h"
#include "Application/Util/FeedbackDisplayer.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Platform/UI/Windows/ViewController.h"

namespace velmar {

// The quit dialog: do not quit (the window closes), just quit (the window closes and the process
// ends 2.5 s later), or feedback then quit (the process ends when the feedback window is done;
// the dialog stays open meanwhile). Each choice is sent as an analytics event first.
class QuitDialogViewController final : public platform::ui::ViewController {
public:
    static constexpr const char* nibName = "QuitDialogViewController";
    static constexpr double quitDelaySeconds = 2.5;

    QuitDialogViewController(std::shared_ptr<FeedbackDisplayer> feedbackDisplayer,
                             std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker,
                             std::shared_ptr<TerminatesAfterDelay> terminatesAfterDelay);
    // Made only in code.
    explicit QuitDialogViewController(const platform::ui::Coder& coder);

    void doNotQuitPressed(const std::shared_ptr<platform::ui::Object>& sender);
    void justQuitPressed(const std::shared_ptr<platform::ui::Object>& sender);
    void feedbackThenQuitPressed(const std::shared_ptr<platform::ui::Object>& sender);

private:
    void closeWindow();

    std::shared_ptr<FeedbackDisplayer> feedbackDisplayer_;
    std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker_;
    std::shared_ptr<TerminatesAfterDelay> terminatesAfterDelay_;
};

}  // namespace velmar
