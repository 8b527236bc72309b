// The report of one window: what it reads from accessibility and the window server, with every
// value keeping its type, and what it carries when there is nothing to read.

#include <gtest/gtest.h>

#include "Application/Diagnostics/ExtraneousWindow/UserReportedExtraneousWindowErrorEventFactory.h"
#include "Application/Testing/CountingAPIDisabledListener.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Support/Logging/NullLogger.h"

namespace velmar {
namespace {

using analytics::ErrorUserInfoObject;
using analytics::ErrorUserInfoValue;

// Runs the factory against the headless desktop: each test launches applications, hands over an
// item made by hand and inspects the resulting event.
class UserReportedExtraneousWindowErrorEventTest : public platform::headless::HeadlessDesktopTest {
protected:
    UserReportedExtraneousWindowErrorEventFactory factory{
        std::make_shared<AccessibilityAPI>(std::make_shared<testing::CountingAPIDisabledListener>(),
                                           std::make_shared<logging::NullLogger>())};

    // The item is put together directly, so a test can omit the element or give a title that
    // differs from the desktop's. The pid goes into both the process and the window; the factory
    // reads the process's.
    WindowMixedListDataItem item(Pid pid,
                                 std::string name,
                                 std::optional<platform::ax::Element> element,
                                 std::string title,
                                 WindowID windowID) {
        Process process;
        process.pid = pid;
        process.name = std::move(name);
        Window window;
        window.element = std::move(element);
        window.title = std::move(title);
        window.windowID = windowID;
        window.pid = pid;
        return WindowMixedListDataItem(std::move(process), std::move(window));
    }
};

// The desktop window is named "Notes" but the item's title is empty, so the expected message also
// shows that the title comes from the item.
TEST_F(UserReportedExtraneousWindowErrorEventTest, AWindowWithoutAnElementIsReportedWithNoAttributes) {
    auto editor = launchApp("Editor", {"Notes"});
    auto event = factory.makeErrorEvent(item(editor.pid, "Editor", std::nullopt, "", editor.windows[0]));
    EXPECT_EQ(event->code(), 1001);
    EXPECT_EQ(event->message(), "UserReportedExtraneousWindow window=\"\" process=\"Editor\"");
    auto info = event->userInfo();
    // The expected keys are in sorted order, not the order userInfo() writes them in, so the check
    // relies on the dictionary iterating by key.
    std::vector<std::string> keys;
    for (const auto& [key, value] : info) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"accessibilityAttributes", "cgWindowInfo", "processName",
                                              "processPID", "windowID", "windowTitle"}));
    EXPECT_EQ(info.at("accessibilityAttributes"), ErrorUserInfoValue(ErrorUserInfoValue::Dictionary{}));
    // The casts repeat the field types of the event, since the expected values should hold the
    // same number types as the report.
    EXPECT_EQ(info.at("windowID"), ErrorUserInfoValue(static_cast<std::uint32_t>(editor.windows[0])));
    EXPECT_EQ(info.at("processPID"), ErrorUserInfoValue(static_cast<std::int32_t>(editor.pid)));
}

TEST_F(UserReportedExtraneousWindowErrorEventTest,
       AttributesKeepTheirTypesAndTheWindowListOnlyItsApplication) {
    auto editor = launchApp("Editor", {"Notes", "Plan"});
    // Mail gives the window server a window that must be left out. Without it, the count of two
    // below would hold even if the list weren't limited to one process.
    launchApp("Mail", {"Inbox"});
    auto event = factory.makeErrorEvent(
        item(editor.pid, "Editor", windowElement(editor.windows[0]), "Notes", editor.windows[0]));
    auto info = event->userInfo();
    const auto& attributes = *info.at("accessibilityAttributes").get<ErrorUserInfoValue::Dictionary>();
    ASSERT_TRUE(attributes.contains("AXTitle"));
    EXPECT_EQ(attributes.at("AXTitle"), ErrorUserInfoValue("Notes"));
    ASSERT_TRUE(attributes.contains("AXPosition"));
    const auto* position = attributes.at("AXPosition").get<ErrorUserInfoObject>();
    ASSERT_NE(position, nullptr) << "a geometry value is kept as an object, not turned into text";
    // The std::any must hold the original platform value, not its description. The pointer form of
    // any_cast returns null on another type, so a mismatch fails the expectation instead of
    // throwing.
    EXPECT_NE(std::any_cast<platform::Value>(&position->value), nullptr);
    ASSERT_TRUE(attributes.contains("AXMinimized"));
    EXPECT_EQ(attributes.at("AXMinimized"), ErrorUserInfoValue(false));

    const auto& windows = *info.at("cgWindowInfo").get<ErrorUserInfoValue::Array>();
    ASSERT_EQ(windows.size(), 2u) << "Editor's two windows, not Mail's";
    for (const auto& window : windows) {
        const auto& entry = *window.get<ErrorUserInfoValue::Dictionary>();
        // The owner's pid arrives as a platform integer and is converted to 64 bits, unlike the
        // report's own processPID, which is 32 bits wide.
        EXPECT_EQ(entry.at("kCGWindowOwnerPID"), ErrorUserInfoValue(static_cast<std::int64_t>(editor.pid)));
    }
}

TEST_F(UserReportedExtraneousWindowErrorEventTest, AClosedWindowIsReportedWithWhatCanStillBeRead) {
    auto editor = launchApp("Editor", {"Notes"});
    // The element is taken while the window still exists, so that the factory later gets an
    // element whose window is gone.
    auto element = windowElement(editor.windows[0]);
    desktop.closeWindow(editor.windows[0]);
    settle();
    auto event = factory.makeErrorEvent(item(editor.pid, "Editor", element, "Notes", editor.windows[0]));
    auto info = event->userInfo();
    // Editor is still running but its only window is closed, so both system sources yield nothing.
    // The title survives because it is copied from the item.
    EXPECT_EQ(info.at("accessibilityAttributes"), ErrorUserInfoValue(ErrorUserInfoValue::Dictionary{}));
    EXPECT_EQ(info.at("cgWindowInfo"), ErrorUserInfoValue(ErrorUserInfoValue::Array{}));
    EXPECT_EQ(info.at("windowTitle"), ErrorUserInfoValue("Notes"));
}

}  // namespace
}  // namespace velmar
