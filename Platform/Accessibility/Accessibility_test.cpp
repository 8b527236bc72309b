/*
 * Checks the accessibility calls from the caller's side against a headless desktop that each test
 * fills with applications and windows. A test usually launches an application, obtains elements
 * for it, changes the desktop or injects faults, and then compares the values and error codes that
 * the calls return. The parameterised suite runs the same three reads after each kind of injected
 * error, to show which calls the error reaches. Several tests depend on the order of their calls,
 * because counted faults are used up and records and latency add up.
 */
#include "Platform/Accessibility/Accessibility.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unordered_set>

#include "Platform/Headless/HeadlessTestFixture.h"

namespace platform::headless {
namespace {

using ax::Error;
using ::testing::ElementsAre;

class AccessibilityTest : public HeadlessDesktopTest {};

// Yields nothing both for a failed call and for a value that is not text, so a comparison with a
// string fails in either case. An empty text is still returned as "", which keeps an empty title
// distinct from a missing one.
std::optional<std::string> textOf(const ax::Result<Value>& result) {
    if (!result.ok() || !result.value->asText()) {
        return std::nullopt;
    }
    return *result.value->asText();
}

TEST_F(AccessibilityTest, ApplicationListsItsWindowsOnShownSpacesFrontToBack) {
    SpaceID second = desktop.addSpace();
    auto safari = launchApp("Safari", {"Docs", "Mail"});
    // This window belongs to the same application but sits on a space that is not shown, so the
    // first listing must leave it out and the second must hold it alone.
    WindowNumber elsewhere = openWindow(safari.pid, "Tickets", second);

    auto windows = ax::copyAttributeValue(ax::createApplication(safari.pid), ax::attribute::windows);
    ASSERT_TRUE(windows.ok());
    EXPECT_THAT(*windows.value->asListOf<ax::Element>(),
                ElementsAre(windowElement(safari.windows[0]), windowElement(safari.windows[1])));

    desktop.switchToSpace(second);
    windows = ax::copyAttributeValue(ax::createApplication(safari.pid), ax::attribute::windows);
    EXPECT_THAT(*windows.value->asListOf<ax::Element>(), ElementsAre(windowElement(elsewhere)));
}

TEST_F(AccessibilityTest, WindowAttributesFollowTheModel) {
    auto app = launchApp("Preview");
    WindowSpec spec;
    // The empty title is a value and is read back as "". It differs from AXLabelValue, which the
    // window supports but has no value for, and from AXNoSuchThing, which it doesn't support at
    // all.
    spec.title = "";
    spec.subrole = "AXDialog";
    spec.closeButton = true;
    // A window without this button still supports the attribute, so the read below gives noValue
    // and not attributeUnsupported.
    spec.minimizeButton = false;
    spec.titleElementValue = "Inspector";
    spec.identifier = "export-sheet";
    spec.frame = Rect(10, 20, 300, 200);
    WindowNumber number = desktop.openWindow(app.pid, spec);
    auto window = windowElement(number);

    EXPECT_EQ(textOf(ax::copyAttributeValue(window, "AXRole")), "AXWindow");
    EXPECT_EQ(textOf(ax::copyAttributeValue(window, "AXSubrole")), "AXDialog");
    EXPECT_EQ(textOf(ax::copyAttributeValue(window, "AXTitle")), "");
    EXPECT_EQ(textOf(ax::copyAttributeValue(window, "AXIdentifier")), "export-sheet");
    EXPECT_EQ(ax::copyAttributeValue(window, "AXLabelValue").error, Error::noValue);
    EXPECT_EQ(ax::copyAttributeValue(window, "AXMinimizeButton").error, Error::noValue);
    EXPECT_EQ(ax::copyAttributeValue(window, "AXNoSuchThing").error, Error::attributeUnsupported);
    EXPECT_EQ(*ax::copyAttributeValue(window, "AXPosition").value->as<Point>(), (Point{10, 20}));

    auto close = ax::copyAttributeValue(window, "AXCloseButton");
    // The value is optional and as<>() can come back empty when the kind is different, so both are
    // asserted before anything is dereferenced.
    ASSERT_TRUE(close.ok() && close.value->as<ax::Element>());
    EXPECT_EQ(textOf(ax::copyAttributeValue(*close.value->as<ax::Element>(), "AXSubrole")), "AXCloseButton");

    auto titleElement = ax::copyAttributeValue(window, "AXTitleUIElement");
    ASSERT_TRUE(titleElement.ok() && titleElement.value->as<ax::Element>());
    // The title text is an element of its own, and its AXValue is the text given in
    // titleElementValue, independent of the window's empty AXTitle.
    EXPECT_EQ(textOf(ax::copyAttributeValue(*titleElement.value->as<ax::Element>(), "AXValue")), "Inspector");

    auto focused = ax::copyAttributeValue(app.element(), "AXFocusedWindow");
    ASSERT_TRUE(focused.ok());
    EXPECT_EQ(*focused.value->as<ax::Element>(), window);
}

TEST_F(AccessibilityTest, ElementsOfOneObjectAreEqualHowEverTheyWereObtained) {
    auto app = launchApp("Safari", {"Docs", "Mail"});
    // The same window is reached by two routes, through the list and through the focus, so
    // equality can't rest on both handles sharing one object.
    auto listed = ax::copyAttributeValue(app.element(), "AXWindows").value->asListOf<ax::Element>()->at(0);
    auto focused = *ax::copyAttributeValue(app.element(), "AXFocusedWindow").value->as<ax::Element>();
    EXPECT_EQ(listed, focused);
    EXPECT_EQ(listed.hash(), focused.hash());
    EXPECT_EQ(ax::createApplication(app.pid), app.element());
    EXPECT_FALSE(listed == windowElement(app.windows[1]));

    std::unordered_set<ax::Element> set{listed, focused, windowElement(app.windows[1])};
    // Three handles go in, but two of them denote the first window, so equal hashes and equality
    // leave two entries.
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(listed.description(), "<AXUIElement window pid=" + std::to_string(app.pid) +
                                        " window=" + std::to_string(app.windows[0]) + ">");
}

TEST_F(AccessibilityTest, ClosedWindowsAndQuitApplicationsAnswerWithTheirErrors) {
    auto app = launchApp("Safari", {"Docs", "Mail"});
    auto docs = windowElement(app.windows[0]);
    desktop.closeWindow(app.windows[0]);
    // The handle outlives its window. The application is still running here, so the error concerns
    // the element and not the process.
    EXPECT_EQ(ax::copyAttributeValue(docs, "AXTitle").error, Error::invalidUIElement);
    EXPECT_EQ(ax::getPid(docs).error, Error::invalidUIElement);
    EXPECT_EQ(ax::getWindow(docs).error, Error::invalidUIElement);

    // This window is still open when its application quits, so its handle becomes invalid through
    // the quit alone.
    auto mail = windowElement(app.windows[1]);
    desktop.quit(app.pid);
    // After a quit the code depends on the call: reading an attribute finds nobody to answer and
    // gives cannotComplete, while getPid reports the element itself as invalid.
    EXPECT_EQ(ax::copyAttributeValue(app.element(), "AXWindows").error, Error::cannotComplete);
    EXPECT_EQ(ax::getPid(app.element()).error, Error::invalidUIElement);
    EXPECT_EQ(ax::getPid(mail).error, Error::invalidUIElement);
}

TEST_F(AccessibilityTest, PidAndWindowNumberOfAWindow) {
    auto app = launchApp("Safari", {"Docs"});
    auto window = windowElement(app.windows[0]);
    EXPECT_EQ(ax::getPid(window).value, app.pid);
    EXPECT_EQ(ax::getWindow(window).value, app.windows[0]);
    // An application element belongs to no window, so the call fails, and the result must then
    // carry no number, not even zero.
    EXPECT_EQ(ax::getWindow(app.element()).error, Error::failure);
    EXPECT_FALSE(ax::getWindow(app.element()).value);
}

// Every way of injecting an error reaches the caller with exactly that code, and only the calls
// it names.
struct InjectionCase {
    // Serves as the suffix of the test's name as well as its printed form, so it must be unique
    // within the suite and hold only letters, digits and underscores.
    const char* name;
    // Runs once the application and its window exist, because most faults are aimed at one of
    // these two elements or at their process.
    std::function<void(HeadlessDesktop&, const ax::Element& app, const ax::Element& window)> inject;
    Error titleError;    // reading the window's AXTitle
    Error windowsError;  // reading the application's AXWindows
    Error pidError;      // getPid of the window
};

// Tests are listed by name, never by the bytes of their parameter.
void PrintTo(const InjectionCase& c, std::ostream* os) {
    *os << c.name;
}

class AccessibilityInjection : public HeadlessDesktopTest,
                               public ::testing::WithParamInterface<InjectionCase> {};

// The three reads run in a fixed order: title, windows, pid. Cases with counted faults rely on it,
// so reordering the checks would change which call takes the error.
TEST_P(AccessibilityInjection, ReachesTheCallerExactly) {
    auto app = launchApp("Safari", {"Docs"});
    auto window = windowElement(app.windows[0]);
    GetParam().inject(desktop, app.element(), window);

    EXPECT_EQ(ax::copyAttributeValue(window, "AXTitle").error, GetParam().titleError);
    EXPECT_EQ(ax::copyAttributeValue(app.element(), "AXWindows").error, GetParam().windowsError);
    EXPECT_EQ(ax::getPid(window).error, GetParam().pidError);
}

INSTANTIATE_TEST_SUITE_P(
    Faults,
    AccessibilityInjection,
    ::testing::Values(InjectionCase{"attributeOfOneElement",
                                    [](HeadlessDesktop& d, const ax::Element&, const ax::Element& w) {
                                        // Names one element and one attribute, so the
                                        // application's windows and the window's pid are still
                                        // answered.
                                        d.failAttribute(w, "AXTitle", Error::noValue);
                                    },
                                    Error::noValue, Error::success, Error::success},
                      InjectionCase{"wholeElement",
                                    [](HeadlessDesktop& d, const ax::Element&, const ax::Element& w) {
                                        // Covers whatever is asked of the window, both its title
                                        // and its pid, but leaves the application element alone.
                                        d.failElement(w, Error::invalidUIElement);
                                    },
                                    Error::invalidUIElement, Error::success, Error::invalidUIElement},
                      InjectionCase{"nextCallsInOrder",
                                    [](HeadlessDesktop& d, const ax::Element&, const ax::Element&) {
                                        // The count of two is spent on the title and the window
                                        // list, whichever element they address, so getPid as the
                                        // third call succeeds.
                                        d.failNextAccessibilityCalls(2, Error::cannotComplete);
                                    },
                                    Error::cannotComplete, Error::cannotComplete, Error::success},
                      InjectionCase{"oneProcess",
                                    [](HeadlessDesktop& d, const ax::Element& a, const ax::Element&) {
                                        AccessibilityFault fault;
                                        // Only process and operation narrow this fault. Both
                                        // attribute reads match, since window and application
                                        // share the pid, while getPid is a different operation and
                                        // passes.
                                        fault.error = Error::failure;
                                        fault.pid = a.processIdentifier();
                                        fault.operation = AccessibilityOperation::copyAttributeValue;
                                        d.injectAccessibilityFault(fault);
                                    },
                                    Error::failure, Error::failure, Error::success},
                      InjectionCase{"attributeUnsupported",
                                    [](HeadlessDesktop& d, const ax::Element& a, const ax::Element&) {
                                        // Aimed at the application's AXWindows for a single call.
                                        // The title read comes first but doesn't match, so it
                                        // leaves the count untouched.
                                        d.failAttribute(a, "AXWindows", Error::attributeUnsupported, 1);
                                    },
                                    Error::success, Error::attributeUnsupported, Error::success},
                      InjectionCase{"permissionGone",
                                    [](HeadlessDesktop& d, const ax::Element&, const ax::Element&) {
                                        // Not a fault on an element but the loss of trust, which
                                        // is why it is the one case where all three reads fail
                                        // alike.
                                        d.revokeAccessibility();
                                    },
                                    Error::apiDisabled, Error::apiDisabled, Error::apiDisabled}),
    [](const ::testing::TestParamInfo<InjectionCase>& info) { return info.param.name; });

TEST_F(AccessibilityTest, CountedFaultsRunOutAndFaultsCanBeCleared) {
    auto app = launchApp("Safari", {"Docs"});
    auto window = windowElement(app.windows[0]);
    // Only matching reads use up the count. The first and third reads take the two errors,
    // AXSubrole between them succeeds without counting, and the fourth read gets the title again.
    desktop.failAttribute(window, "AXTitle", Error::cannotComplete, 2);
    EXPECT_EQ(ax::copyAttributeValue(window, "AXTitle").error, Error::cannotComplete);
    EXPECT_EQ(ax::copyAttributeValue(window, "AXSubrole").error, Error::success);
    EXPECT_EQ(ax::copyAttributeValue(window, "AXTitle").error, Error::cannotComplete);
    EXPECT_EQ(textOf(ax::copyAttributeValue(window, "AXTitle")), "Docs");

    desktop.failElement(window, Error::failure);
    EXPECT_EQ(ax::copyAttributeValue(window, "AXTitle").error, Error::failure);
    // The element fault above was given no count, so clearing is what ends it here.
    desktop.clearAccessibilityFaults();
    EXPECT_EQ(textOf(ax::copyAttributeValue(window, "AXTitle")), "Docs");
}

TEST_F(AccessibilityTest, WithoutThePermissionEveryCallFailsWithApiDisabledUntilGranted) {
    auto app = launchApp("Safari", {"Docs"});
    auto window = windowElement(app.windows[0]);
    desktop.revokeAccessibility();

    // The trust question still gets an answer while the permission is missing. The calls after it
    // cover reads, a write and an action, to show that none gets past admission.
    EXPECT_FALSE(ax::isProcessTrusted());
    EXPECT_EQ(ax::copyAttributeValue(window, "AXTitle").error, Error::apiDisabled);
    EXPECT_EQ(ax::copyAttributeNames(window).error, Error::apiDisabled);
    EXPECT_EQ(ax::getPid(window).error, Error::apiDisabled);
    EXPECT_EQ(ax::getWindow(window).error, Error::apiDisabled);
    EXPECT_EQ(ax::setAttributeValue(window, "AXMain", true), Error::apiDisabled);
    EXPECT_EQ(ax::performAction(window, "AXRaise"), Error::apiDisabled);
    EXPECT_EQ(ax::code(Error::apiDisabled), -25211);

    desktop.grantAccessibility();
    EXPECT_TRUE(ax::isProcessTrusted());
    // The handle made before the permission was withdrawn works again, so elements needn't be
    // obtained anew after a grant.
    EXPECT_EQ(textOf(ax::copyAttributeValue(window, "AXTitle")), "Docs");
}

TEST_F(AccessibilityTest, LatencyBeyondTheMessagingTimeoutCannotComplete) {
    auto app = launchApp("Safari", {"Docs"});
    auto window = windowElement(app.windows[0]);
    // Each answer of this process takes 0.5 s. The first read waits 0.5, the second gives up at
    // its time-out of 0.25, the third waits 0.5 again and the other application adds nothing,
    // which makes the 1.25 s checked at the end.
    desktop.setAccessibilityLatency(dispatch::seconds(0.5), app.pid);

    // The default time-out waits long enough.
    EXPECT_TRUE(ax::copyAttributeValue(window, "AXTitle").ok());
    // A default of 0.25 s is shorter than the latency of 0.5 s, so the same read that just
    // succeeded now times out.
    ASSERT_EQ(ax::setMessagingTimeout(ax::createSystemWide(), 0.25f), Error::success);
    EXPECT_EQ(ax::copyAttributeValue(window, "AXTitle").error, Error::cannotComplete);
    // A time-out of the element itself wins over the system-wide one.
    ax::setMessagingTimeout(window, 1.0f);
    // The element's own 1 s exceeds the latency, although the system-wide 0.25 s is still in
    // force.
    EXPECT_TRUE(ax::copyAttributeValue(window, "AXTitle").ok());
    // Other applications answer at once.
    auto other = launchApp("Mail", {"Inbox"});
    EXPECT_TRUE(ax::copyAttributeValue(windowElement(other.windows[0]), "AXTitle").ok());
    // Nothing waited in virtual time; the latency is accounted for.
    EXPECT_EQ(desktop.records().simulatedLatency,
              dispatch::seconds(0.5) + dispatch::seconds(0.25) + dispatch::seconds(0.5));
}

TEST_F(AccessibilityTest, AttributeNamesListEveryAttributeAndOverrides) {
    auto app = launchApp("Safari", {"Docs"});
    // The model has no such attribute, so the override adds a name, and it is listed after the
    // built-in ones.
    desktop.setWindowAttribute(app.windows[0], "AXCustom", Value(3));
    auto names = ax::copyAttributeNames(windowElement(app.windows[0]));
    ASSERT_TRUE(names.ok());
    EXPECT_THAT(*names.value, ::testing::Contains("AXTitle"));
    // The window has no value for this attribute, yet its name is listed: names tell what is
    // supported, not what is set.
    EXPECT_THAT(*names.value, ::testing::Contains("AXLabelValue"));
    EXPECT_EQ(names.value->back(), "AXCustom");
}

TEST_F(AccessibilityTest, OverridesHandTheProgramValuesOfOtherKinds) {
    auto app = launchApp("Safari", {"Docs"});
    // An override replaces the value and may change its kind. The read still succeeds, so callers
    // must check the kind before using the value.
    desktop.setWindowAttribute(app.windows[0], "AXTitle", Value(42));
    desktop.setApplicationAttribute(app.pid, "AXWindows", Value("not a list"));
    auto title = ax::copyAttributeValue(windowElement(app.windows[0]), "AXTitle");
    ASSERT_TRUE(title.ok());
    EXPECT_EQ(title.value->asText(), nullptr);
    EXPECT_EQ(title.value->numberAs<int>(), 42);
    EXPECT_FALSE(ax::copyAttributeValue(app.element(), "AXWindows").value->asListOf<ax::Element>());

    // An override with no value hides the attribute behind noValue. Clearing the override is
    // something else and brings the model's own answer back.
    desktop.setApplicationAttribute(app.pid, "AXMainWindow", std::nullopt);
    EXPECT_EQ(ax::copyAttributeValue(app.element(), "AXMainWindow").error, Error::noValue);
    desktop.clearApplicationAttribute(app.pid, "AXMainWindow");
    EXPECT_TRUE(ax::copyAttributeValue(app.element(), "AXMainWindow").ok());
}

TEST_F(AccessibilityTest, RaisingAWindowMakesItMainAndFrontWithoutActivatingItsApplication) {
    auto safari = launchApp("Safari", {"Docs", "Mail"});
    auto notes = launchApp("Notes", {"Shopping"});
    // The application launched last is active. This is asserted first because the final check
    // would prove nothing if the raised window's application were already in front.
    ASSERT_EQ(desktop.frontmostPid(), notes.pid);
    auto mail = windowElement(safari.windows[1]);

    EXPECT_EQ(ax::setAttributeValue(mail, "AXMain", true), Error::success);
    // The same text is valid as an action but not as an attribute, so writing it fails while
    // performing it succeeds.
    EXPECT_EQ(ax::setAttributeValue(mail, "AXRaise", true), Error::attributeUnsupported);
    EXPECT_EQ(ax::performAction(mail, "AXRaise"), Error::success);
    EXPECT_EQ(ax::performAction(mail, "AXZoom"), Error::actionUnsupported);

    // Focus within the application and the front place among the windows both move, while the
    // active application stays as it was.
    EXPECT_EQ(desktop.focusedWindow(safari.pid), safari.windows[1]);
    EXPECT_EQ(desktop.windows().front().number, safari.windows[1]);
    EXPECT_EQ(desktop.frontmostPid(), notes.pid);

    auto records = desktop.records();
    // Failed attempts are recorded as well: two writes and two actions, one of each refused, in
    // the order they were made.
    ASSERT_EQ(records.attributeWrites.size(), 2u);
    EXPECT_EQ(records.attributeWrites[0].attribute, "AXMain");
    EXPECT_EQ(records.attributeWrites[0].value, Value(true));
    EXPECT_EQ(records.attributeWrites[1].result, Error::attributeUnsupported);
    ASSERT_EQ(records.performedActions.size(), 2u);
    EXPECT_EQ(records.performedActions[0].action, "AXRaise");
    EXPECT_EQ(records.performedActions[1].result, Error::actionUnsupported);
}

TEST_F(AccessibilityTest, PressingTheCloseButtonClosesTheWindow) {
    auto app = launchApp("Safari", {"Docs", "Mail"});
    auto close =
        *ax::copyAttributeValue(windowElement(app.windows[0]), "AXCloseButton").value->as<ax::Element>();
    EXPECT_EQ(ax::performAction(close, "AXPress"), Error::success);
    EXPECT_FALSE(desktop.window(app.windows[0]));
    EXPECT_EQ(desktop.focusedWindow(app.pid), app.windows[1]);
    // The button's handle still names the closed window, so a second press reports an invalid
    // element and closes nothing else.
    EXPECT_EQ(ax::performAction(close, "AXPress"), Error::invalidUIElement);
}

TEST_F(AccessibilityTest, SystemWideElementNamesTheActiveApplication) {
    auto app = launchApp("Safari", {"Docs"});
    auto focused = ax::copyAttributeValue(ax::createSystemWide(), "AXFocusedApplication");
    ASSERT_TRUE(focused.ok());
    EXPECT_EQ(*focused.value->as<ax::Element>(), app.element());
    desktop.quit(app.pid);
    // With no application left to be active, the attribute is still supported but has no value.
    EXPECT_EQ(ax::copyAttributeValue(ax::createSystemWide(), "AXFocusedApplication").error, Error::noValue);
}

}  // namespace
}  // namespace platform::headless
