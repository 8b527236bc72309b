/*
 * Runs the window filter, the title lookup and the application pid filter against a headless
 * desktop. The fixture gives the title retriever and the filter the same accessibility API, so a
 * test opens a window, may override its attributes, and checks the answer. Several tests also
 * check the recorded log, since its lines show which source gave a title or which rule decided.
 */
#include "Application/Model/WindowFilter.h"

#include <gtest/gtest.h>

#include "Application/Model/ApplicationPIDFilter.h"
#include "Application/Model/WindowTitleRetriever.h"
#include "Application/Testing/CountingAPIDisabledListener.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Support/Logging/RecordingLogger.h"

namespace velmar {
namespace {

namespace ax = platform::ax;
using platform::Value;
using platform::headless::ApplicationSpec;
using platform::headless::WindowSpec;

class WindowAcceptanceTest : public platform::headless::HeadlessDesktopTest {
protected:
    // The application is launched on the first call and reused, so all windows a test opens this
    // way share one pid. Overrides are applied after the window is opened and before its element
    // is returned, so the code under test sees only the final attributes.
    ax::Element open(WindowSpec spec, std::map<std::string, std::optional<Value>> overrides = {}) {
        if (pid == 0) {
            pid = launchApp("Editor").pid;
        }
        auto number = desktop.openWindow(pid, spec);
        for (auto& [attribute, value] : overrides) {
            desktop.setWindowAttribute(number, attribute, value);
        }
        return windowElement(number);
    }

    platform::Pid pid = 0;
    // Default member initializers run in declaration order: log and listener must stand before
    // api, api before titles, and all of these before filter.
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    std::shared_ptr<testing::CountingAPIDisabledListener> listener =
        std::make_shared<testing::CountingAPIDisabledListener>();
    std::shared_ptr<AccessibilityAPI> api = std::make_shared<AccessibilityAPI>(listener, log);
    std::shared_ptr<WindowTitleRetriever> titles = std::make_shared<WindowTitleRetriever>(api, log);
    WindowFilter filter{api, titles, log};
};

TEST_F(WindowAcceptanceTest, StandardOrClosableWindowsWithATitleOrMinimizeButton) {
    struct Case {
        std::string name;
        WindowSpec spec;
        bool included;
    };
    // The standard-or-closable check comes first: the window with no subrole and no close button
    // is refused although it has both a title and a minimize button.
    const std::vector<Case> cases = {
        {"standard, titled, no close button", {.title = "Doc", .closeButton = false}, true},
        {"dialog with close button and title", {.title = "Save", .subrole = "AXDialog"}, true},
        {"floating panel with neither",
         {.title = "Tools", .subrole = "AXFloatingWindow", .closeButton = false},
         false},
        {"no subrole, no close button",
         {.title = "X", .subrole = std::nullopt, .closeButton = false, .minimizeButton = true},
         false},
        {"untitled standard with minimize button", {.title = ""}, true},
        {"untitled standard without minimize button", {.title = "", .minimizeButton = false}, false},
        {"minimized standard with title", {.title = "Doc", .minimized = true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filter.shouldInclude(open(c.spec)), c.included);
    }
    // The log is not cleared between cases. This line comes from the untitled standard window with
    // a minimize button, which is included without having a title.
    EXPECT_TRUE(log->containsFrom("shouldInclude(windowElement:)",
                                  "Including window because it has minimize button attributes="));
}

// The window has a title but no close button, so only its subrole could let it in, and a number
// gives no text to compare.
TEST_F(WindowAcceptanceTest, TheSubroleMustBeATextToCountAsStandard) {
    EXPECT_FALSE(
        filter.shouldInclude(open({.title = "Doc", .closeButton = false}, {{"AXSubrole", Value(1)}})));
}

TEST_F(WindowAcceptanceTest, TitleComesFromTheFirstNonEmptyTextSource) {
    struct Case {
        std::string name;
        WindowSpec spec;
        std::map<std::string, std::optional<Value>> overrides;
        std::optional<std::string> title;
        std::string source;
    };
    // The cases move the expected source from the title to the title element, the identifier and
    // the label value. Empty text or a value of the wrong type passes the search on to the next
    // source.
    const std::vector<Case> cases = {
        {"title", {.title = "Doc", .titleElementValue = "Elem"}, {}, "Doc", "kAXTitleAttribute"},
        {"empty title falls to the title element",
         {.title = "", .titleElementValue = "Elem"},
         {},
         "Elem",
         "kAXTitleUIElementAttribute"},
        {"number title falls through",
         {.title = "", .titleElementValue = "Elem"},
         {{"AXTitle", Value(42)}},
         "Elem",
         "kAXTitleUIElementAttribute"},
        {"empty title element value falls to the identifier",
         {.title = "", .titleElementValue = "", .identifier = "Id"},
         {},
         "Id",
         "kAXIdentifierAttribute"},
        {"then the label value",
         {.title = "", .identifier = "", .labelValue = "Label"},
         {},
         "Label",
         "kAXLabelValueAttribute"},
        {"title element that is not an element gives no title",
         {.title = "", .identifier = "Id"},
         {{"AXTitleUIElement", Value("not an element")}},
         "Id",
         "kAXIdentifierAttribute"},
        {"nothing anywhere", {.title = "", .identifier = "", .labelValue = ""}, {}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a line logged for an earlier case could satisfy the checks below.
        log->clear();
        const ax::Element element = open(c.spec, c.overrides);
        EXPECT_EQ(titles->getTitle(element), c.title);
        if (c.title) {
            EXPECT_TRUE(log->containsFrom(
                "getTitle", "Found title=" + *c.title + " from " + c.source + " pid=" + std::to_string(pid)));
        } else {
            EXPECT_TRUE(log->containsFrom("getTitle", "Can't find title for element="));
        }
    }
}

TEST_F(WindowAcceptanceTest, TitleLinesReadThePidAndAttributesOnlyWhenTheLevelPasses) {
    const ax::Element element = open({.title = "", .titleElementValue = "Elem"});
    // The same lookup runs twice on one element, first with the threshold at info. The title found
    // is the same, so the extra accessibility calls of the second run come from building the log
    // lines.
    const auto callsBefore = desktop.records().accessibilityCalls;
    log->setThreshold(logging::Level::info);
    EXPECT_EQ(titles->getTitle(element), "Elem");
    const auto quietCalls = desktop.records().accessibilityCalls - callsBefore;

    log->setThreshold(logging::Level::verbose);
    const auto before = desktop.records().accessibilityCalls;
    EXPECT_EQ(titles->getTitle(element), "Elem");
    EXPECT_GT(desktop.records().accessibilityCalls - before, quietCalls);
    EXPECT_TRUE(log->containsFrom(
        "getTitle", "Found kAXTitleUIElementAttribute pid=" + std::to_string(pid) + " attributes=["));
}

TEST_F(WindowAcceptanceTest, WithoutThePermissionNothingIsIncludedAndNoTitleRead) {
    // The element is obtained while access is still granted, so the refusals below come from
    // reading its attributes, not from a missing window.
    const ax::Element element = open({.title = "Doc"});
    desktop.revokeAccessibility();
    EXPECT_FALSE(filter.shouldInclude(element));
    EXPECT_FALSE(titles->getTitle(element));
    EXPECT_GT(listener->count, 0);
}

TEST_F(WindowAcceptanceTest, ApplicationPIDFilterExcludesExactlyTheTwoSystemProcesses) {
    ApplicationPIDFilter pidFilter(log);
    auto launch = [&](std::optional<std::string> bundleIdentifier) {
        return desktop.launch(
            ApplicationSpec{.name = "App", .bundleIdentifier = bundleIdentifier, .activate = false});
    };
    EXPECT_FALSE(pidFilter.shouldInclude(launch("com.apple.notificationcenterui")));
    EXPECT_TRUE(log->containsFrom("shouldInclude",
                                  " bundleIdentifier=com.apple.notificationcenterui"
                                  " because bundleIdentifier in excluded list"));
    EXPECT_FALSE(pidFilter.shouldInclude(launch("com.apple.dashboard.client")));
    // This differs from the first excluded identifier only in letter case, so the match must be
    // exact.
    EXPECT_TRUE(pidFilter.shouldInclude(launch("com.apple.NotificationCenterUI")));
    // Exclusion needs a matching identifier: an application without one is let through, as is a
    // pid this test never launched.
    EXPECT_TRUE(pidFilter.shouldInclude(launch(std::nullopt)));
    EXPECT_TRUE(pidFilter.shouldInclude(424242));
}

}  // namespace
}  // namespace velmar
