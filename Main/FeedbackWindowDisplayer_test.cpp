// The displayer shows the kit's feedback window, brings the application to the front, and hands the
// kit's flag to the completion unchanged, on the main thread; without a completion nothing else changes.

#include <gtest/gtest.h>

#include "Frameworks/UpdateKit/FeedbackController.h"
#include "Frameworks/UpdateKit/UpdateKit.h"
#include "Main/FeedbackWindowDisplayer.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"

namespace velmar {
namespace {

class FeedbackWindowDisplayerTest : public platform::headless::HeadlessDesktopTest {
protected:
    // The application and the kit are shared by the whole process, so both are reset before each
    // test.
    FeedbackWindowDisplayerTest() {
        platform::ui::Application::reset();
        updatekit::UpdateKit::shared().resetForTesting({std::nullopt});
    }
    // Uses the same shared() accessor as the displayer, so the buttons pressed belong to the
    // window it showed.
    std::shared_ptr<updatekit::FeedbackController> kitWindow() {
        return updatekit::FeedbackController::shared();
    }

    FeedbackWindowDisplayer displayer;
};

TEST_F(FeedbackWindowDisplayerTest, TheCompletionGetsTheKitsFlagUnchangedOnTheMainThread) {
    // Sending must give true and cancelling false.
    for (bool sent : {true, false}) {
        std::vector<bool> flags;
        bool onMain = false;
        // Taken afresh in each round, because the first round has already raised the count.
        const int activations = platform::ui::Application::shared()->activationCount();
        displayer.displayFeedback([&](bool flag) {
            flags.push_back(flag);
            onMain = dispatch::isMainThread();
        });
        ASSERT_TRUE(kitWindow()->window()->isVisible());
        EXPECT_EQ(platform::ui::Application::shared()->activationCount(), activations + 1);
        sent ? kitWindow()->sendPressed(nullptr) : kitWindow()->cancelPressed(nullptr);
        // The checks come after settle() because the displayer may post the completion to the main
        // queue instead of running it at once.
        settle();
        // Comparing the whole vector also proves that the completion ran exactly once.
        EXPECT_EQ(flags, std::vector<bool>{sent});
        EXPECT_TRUE(onMain);
    }
}

TEST_F(FeedbackWindowDisplayerTest, WithoutACompletionTheWindowIsShownAndTheApplicationActivated) {
    const int activations = platform::ui::Application::shared()->activationCount();
    // An empty completion makes the displayer pass the kit a handler that does nothing.
    displayer.displayFeedback({});
    auto window = kitWindow()->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(platform::ui::Application::shared()->activationCount(), activations + 1);
    kitWindow()->cancelPressed(nullptr);
    settle();
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace velmar
