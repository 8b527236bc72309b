// The feedback window: a window of the UI kit whose handler runs once, on the main queue, with true
// when the feedback was sent (and kept locally) and false when the user cancelled or closed it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Frameworks/UpdateKit/FeedbackController.h"
#include "Frameworks/UpdateKit/UpdateKit.h"
#include "Platform/UI/Text/TextView.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/Queue.h"

namespace updatekit {
namespace {

// Drives one controller through a temporary kit folder. The handler appends to both vectors in the
// same call, so equal indexes in results and onMain describe the same run of the handler.
class FeedbackControllerTest : public ::testing::Test {
protected:
    FeedbackControllerTest() {
        platform::ui::Application::reset();
        // Points the process-wide kit at this test's own folder, so keptLines() starts empty and
        // the user's real data folder is left alone.
        UpdateKit::shared().resetForTesting({folder.path()});
    }
    // The destructor body runs before the members are destroyed, so the kit stops using the folder
    // before the TemporaryFolder goes away.
    ~FeedbackControllerTest() override { UpdateKit::shared().resetForTesting({std::nullopt}); }

    void show() {
        controller->showFeedbackWindow(2, [this](bool success) {
            results.push_back(success);
            onMain.push_back(dispatch::isMainThread());
        });
    }

    dispatch::DeterministicScope deterministic;
    base::testing::TemporaryFolder folder;
    std::shared_ptr<FeedbackController> controller = std::make_shared<FeedbackController>();
    std::vector<bool> results;
    std::vector<bool> onMain;
};

TEST_F(FeedbackControllerTest, EachWayOfFinishingGivesItsFlagOnceOnTheMainQueue) {
    struct Case {
        const char* name;
        std::function<void(FeedbackController&, platform::ui::Window&)> finish;
        bool success;
    };
    const Case cases[] = {
        {"send", [](FeedbackController& c, platform::ui::Window&) { c.sendPressed(nullptr); }, true},
        {"cancel", [](FeedbackController& c, platform::ui::Window&) { c.cancelPressed(nullptr); }, false},
        {"close button", [](FeedbackController&, platform::ui::Window& w) { w.performClose(); }, false},
    };
    for (const auto& c : cases) {
        // All cases share one fixture and controller. Without clearing, the cancel case would
        // compare {true, false} with {false}.
        results.clear();
        onMain.clear();
        show();
        auto window = controller->window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible()) << c.name;
        EXPECT_EQ(window->title(), "Send Feedback");
        c.finish(*controller, *window);
        EXPECT_TRUE(results.empty()) << c.name << ": the handler waits for the main queue";
        dispatch::runUntilIdle();
        EXPECT_EQ(results, std::vector<bool>{c.success}) << c.name;
        EXPECT_EQ(onMain, std::vector<bool>{true}) << c.name;
        EXPECT_FALSE(window->isVisible()) << c.name;
        // Finishing again on the same window must find no handler left to run, so the count stays
        // at 1.
        c.finish(*controller, *window);
        dispatch::runUntilIdle();
        EXPECT_EQ(results.size(), 1u) << c.name << ": once only";
    }
}

TEST_F(FeedbackControllerTest, SentFeedbackIsKeptLocallyAndAReplacedHandlerIsTold) {
    show();
    // Replacing counts as not sent: the first handler gets false while the second stays pending,
    // which is why results holds exactly one false before anything is sent.
    show();  // the first handler is replaced
    dispatch::runUntilIdle();
    EXPECT_EQ(results, std::vector<bool>{false});
    controller->messageView()->setString("The panel is great");
    controller->sendPressed(nullptr);
    dispatch::runUntilIdle();
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    auto lines = UpdateKit::shared().keptLines();
    // Only the sent feedback makes a line; the replaced request leaves none. keptLines() returns
    // only whole JSON objects, so the parse below cannot throw.
    ASSERT_EQ(lines.size(), 1u);
    auto line = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(line["kind"], "feedback");
    EXPECT_EQ(line["message"], "The panel is great");
}

}  // namespace
}  // namespace updatekit
