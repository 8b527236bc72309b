#pragma once

#include <memory>

#include "Application/Util/FeedbackDisplayer.h"
#include "Frameworks/UpdateKit/FeedbackController.h"

namespace velmar {

// Shows the kit's feedback window and brings the application to the front. The completion, when
// given, gets the kit's success flag unchanged when the window is done, on the main queue.
class FeedbackWindowDisplayer final : public FeedbackDisplayer {
public:
    // The mode of the kit's feedback window that the program asks for.
    static constexpr int feedbackWindowMode = 2;

    FeedbackWindowDisplayer() = default;

    void displayFeedback(Completion completion) override;
};

}  // namespace velmar
