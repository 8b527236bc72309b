#include "Main/FeedbackWindowDisplayer.h"

#include "Platform/UI/Windows/Application.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

void FeedbackWindowDisplayer::displayFeedback(Completion completion) {
    auto controller = updatekit::FeedbackController::shared();
    updatekit::FeedbackController::Handler handler;
    if (completion) {
        handler = [completion = std::move(completion)](bool success) {
            // The quit dialog ends the process in its completion: that belongs on the main thread,
            // whatever thread the kit finishes on.
            if (dispatch::isMainThread()) {
                completion(success);
            } else {
                dispatch::Queue::main()->async([completion, success] { completion(success); });
            }
        };
    } else {
        handler = [](bool) {};
    }
    controller->showFeedbackWindow(feedbackWindowMode, std::move(handler));
    platform::ui::Application::shared()->activate(true);
}

}  // namespace velmar
