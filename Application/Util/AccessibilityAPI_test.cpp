/*
 * Runs AccessibilityAPI on a headless desktop where a test can set attributes, make reads fail,
 * quit applications or take the permission away. A counting listener stands in for the real one,
 * so the tests can tell an ordinary failed read, which must leave the count alone, from a lost
 * permission, which must raise it. The last test turns to the exported wrapper functions and does
 * not use the API object.
 */
#include "Application/Util/AccessibilityAPI.h"

#include <gtest/gtest.h>

#include "Application/Testing/CountingAPIDisabledListener.h"
#include "Application/Util/PlatformWrappers.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Support/Logging/NullLogger.h"

namespace velmar {
namespace {

namespace ax = platform::ax;
using platform::Value;

class AccessibilityAPITest : public platform::headless::HeadlessDesktopTest {
protected:
    // Declared before `api`, whose initializer copies this pointer: members are initialized in the
    // order of their declaration.
    std::shared_ptr<testing::CountingAPIDisabledListener> listener =
        std::make_shared<testing::CountingAPIDisabledListener>();
    AccessibilityAPI api{listener, std::make_shared<logging::NullLogger>()};
};

TEST_F(AccessibilityAPITest, WindowElementsFallBackToTheMainWindowOnlyWhenItIsAnElement) {
    auto app = launchApp("Editor", {"One", "Two"});
    const ax::Element one = windowElement(app.windows[0]);
    const ax::Element two = windowElement(app.windows[1]);
    // With nothing overridden the list itself is returned, in launch order, and the main window
    // plays no part.
    EXPECT_EQ(api.windowElements(app.element()), (std::vector<ax::Element>{one, two}));

    struct Case {
        std::string name;
        std::optional<Value> windows;
        std::optional<Value> mainWindow;
        std::vector<ax::Element> expected;
    };
    // The first three cases reach the main window by different routes: an empty list, an element
    // without a list, and a text. The last two show that the main window is checked as well, so a
    // value of the wrong kind gives the empty list and not an error.
    const std::vector<Case> cases = {
        {"empty list, main window", Value(Value::List{}), Value(two), {two}},
        {"a single element instead of a list", Value(one), Value(two), {two}},
        {"a text instead of a list", Value("windows"), Value(two), {two}},
        {"neither attribute", std::nullopt, std::nullopt, {}},
        {"main window that is a text", Value(Value::List{}), Value("not an element"), {}},
        {"main window that is a list of elements", std::nullopt, Value(Value::List{Value(one)}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.setApplicationAttribute(app.pid, "AXWindows", c.windows);
        desktop.setApplicationAttribute(app.pid, "AXMainWindow", c.mainWindow);
        EXPECT_EQ(api.windowElements(app.element()), c.expected);
    }

    // The last case also expected an empty list. Its overrides are removed so that the result
    // below can come only from the failing element.
    desktop.clearApplicationAttribute(app.pid, "AXWindows");
    desktop.clearApplicationAttribute(app.pid, "AXMainWindow");
    desktop.failElement(app.element(), ax::Error::cannotComplete);
    EXPECT_TRUE(api.windowElements(app.element()).empty()) << "both reads fail";
    // cannotComplete is an ordinary error, so two failed reads leave the count at 0.
    EXPECT_EQ(listener->count, 0);
}

TEST_F(AccessibilityAPITest, UnsupportedAttributeYieldsNothingWithoutTellingTheListener) {
    auto app = launchApp("Editor", {"One"});
    EXPECT_FALSE(api.copyAttributeValue(windowElement(app.windows[0]), "AXNoSuchAttribute"));
    // A supported attribute of the same window is read too, which shows that the miss above is due
    // to the name and not to the element.
    EXPECT_EQ(api.copyAttributeValue(windowElement(app.windows[0]), "AXTitle"), Value("One"));
    EXPECT_EQ(listener->count, 0);
}

TEST_F(AccessibilityAPITest, EveryFailingReadReportsTheLossOnTheMainThread) {
    auto app = launchApp("Editor", {"One"});
    const ax::Element window = windowElement(app.windows[0]);
    desktop.revokeAccessibility();

    EXPECT_FALSE(api.copyAttributeValue(window, "AXTitle"));
    EXPECT_FALSE(api.elementPid(window));
    EXPECT_TRUE(api.windowElements(app.element()).empty());
    // windowElements() counts twice, because the failed read of "AXWindows" is followed by one of
    // "AXMainWindow": 1 + 1 + 2 = 4.
    EXPECT_EQ(listener->count, 4) << "title, pid, windows and main window";
    // allAttributes() ends when the names fail, so it never gets to a value read, which would have
    // raised the count.
    EXPECT_FALSE(api.allAttributes(window)) << "the names cannot be read";
    EXPECT_FALSE(api.attributeNames(window));
    EXPECT_EQ(listener->count, 4) << "the attribute-name read does not report the loss";

    // From another queue: the hand-off runs on the main thread while the caller waits.
    auto background = dispatch::Queue::serial("background");
    // The block uses `window` by reference, so settle() has to run it before the test returns. Its
    // one failed read takes the count from 4 to 5.
    background->async([&] { api.copyAttributeValue(window, "AXTitle"); });
    settle();
    EXPECT_EQ(listener->count, 5);
    EXPECT_EQ(listener->offMainThread, 0);
}

TEST_F(AccessibilityAPITest, AllAttributesKeepsNamesWhoseValueFailed) {
    auto app = launchApp("Editor", {"One"});
    const ax::Element window = windowElement(app.windows[0]);
    // Only the value fails, the list of names is still readable. The name must therefore stay in
    // the map without a value, which a caller can tell from an attribute the element does not
    // have.
    desktop.failAttribute(window, "AXTitle", ax::Error::cannotComplete);
    auto attributes = api.allAttributes(window);
    ASSERT_TRUE(attributes);
    ASSERT_TRUE(attributes->contains("AXTitle"));
    EXPECT_FALSE(attributes->at("AXTitle").has_value());
    EXPECT_EQ(attributes->at("AXSubrole"), Value("AXStandardWindow"));
    EXPECT_NE(describe(attributes).find("AXSubrole: "), std::string::npos);
    // An unreadable dictionary and an empty one are written alike.
    EXPECT_EQ(describe(std::optional<AccessibilityAttributes>()), "[:]");
    EXPECT_EQ(describe(std::optional<AccessibilityAttributes>(AccessibilityAttributes{})), "[:]");
}

TEST_F(AccessibilityAPITest, ElementPidOfAQuitApplicationIsNothing) {
    auto app = launchApp("Editor", {"One"});
    const ax::Element window = windowElement(app.windows[0]);
    // Read once while the application runs, so that the empty result below is due to the quit.
    EXPECT_EQ(api.elementPid(window), app.pid);
    desktop.quit(app.pid);
    EXPECT_FALSE(api.elementPid(window));
}

TEST_F(AccessibilityAPITest, ExportedWrappersPassThePlatformCallsThrough) {
    auto app = launchApp("Editor", {"One"});
    std::uint32_t windowID = 0;
    const ax::Element window = windowElement(app.windows[0]);
    EXPECT_EQ(AXUIElementGetWindow(&window, &windowID), 0);
    EXPECT_EQ(windowID, app.windows[0]);

    std::uint32_t untouched = 0;
    const ax::Element application = app.element();
    // An application element has no window number. The call returns a non-zero error, and
    // windowNumber() turns the same failure into 0.
    EXPECT_NE(AXUIElementGetWindow(&application, &untouched), 0);
    EXPECT_EQ(untouched, 0u) << "a failed read leaves the slot as it was";
    EXPECT_EQ(windowNumber(application), 0u);

    // No application was launched with this pid, and the wrapper answers with the pair {0, 0},
    // which serves as "no process" below.
    platform::process::ProcessSerialNumber none = GetProcessSerialNumberForPID(424242);
    EXPECT_EQ(none, (platform::process::ProcessSerialNumber{0, 0}));

    // With a second application running, the check of the frontmost pid shows that the call picked
    // the process it was given.
    launchApp("Other", {"Two"});
    platform::process::ProcessSerialNumber psn = GetProcessSerialNumberForPID(app.pid);
    EXPECT_NE(psn, (platform::process::ProcessSerialNumber{0, 0}));
    EXPECT_EQ(SetFrontProcessWithOptions2(&psn, 1), 0);
    EXPECT_EQ(desktop.frontmostPid(), app.pid);
    EXPECT_EQ(desktop.records().frontProcessCalls.back().options, 1u);
    EXPECT_NE(SetFrontProcessWithOptions2(&none, 1), 0);
}

}  // namespace
}  // namespace velmar
