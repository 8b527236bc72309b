#pragma once

#include <functional>

namespace velmar {

// Shows the feedback window. The completion, when given, runs once the window is done and is told
// whether feedback was sent. Only the executable supplies it; a program without one hides the
// status menu's feedback item.
class FeedbackDisplayer {
public:
    using Completion = std::function<void(bool feedbackSent)>;

    virtual ~FeedbackDisplayer() = default;
    virtual void displayFeedback(Completion completion) = 0;
};

}  // namespace velmar
