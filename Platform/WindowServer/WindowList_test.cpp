/*
 * Checks window lists, window pictures, level order and the rectangle dictionary on the headless
 * desktop. The list and picture tests build a scene by launching applications and opening windows,
 * change it through `desktop`, and read the result back through the window-server functions. Most
 * lists are compared as sequences of window numbers, so front-to-back order counts as well as
 * membership.
 */
#include "Platform/WindowServer/WindowList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/WindowServer/WindowLevel.h"

namespace platform::headless {
namespace {

namespace cg = platform::windowserver;

class WindowListTest : public HeadlessDesktopTest {
protected:
    // Reduces a list to its window numbers, keeping the order. The list has to be present and its
    // dictionaries have to carry a number, since both are dereferenced unchecked; a call expected
    // to yield nothing is tested without this helper.
    static std::vector<WindowNumber> numbers(const std::optional<Value>& list) {
        std::vector<WindowNumber> result;
        for (const auto& info : *list->asList()) {
            result.push_back(*info.find(cg::keys::number)->numberAs<WindowNumber>());
        }
        return result;
    }
    static std::optional<Bitmap> imageOf(WindowNumber window) {
        return cg::createImage(std::nullopt, cg::optionIncludingWindow, window, cg::imageBoundsIgnoreFraming);
    }
};

TEST_F(WindowListTest, ListsWindowsFrontToBackAndFollowsTheDesktop) {
    SpaceID second = desktop.addSpace();
    auto safari = launchApp("Safari", {"Docs", "Mail"});
    auto notes = launchApp("Notes", {"Shopping"});
    WindowNumber away = openWindow(notes.pid, "Elsewhere", second);

    // The active application's new window goes in front, though its space is not shown.
    EXPECT_EQ(numbers(cg::copyWindowInfo(cg::optionAll, 0)),
              (std::vector<WindowNumber>{away, notes.windows[0], safari.windows[0], safari.windows[1]}));
    EXPECT_EQ(numbers(cg::copyWindowInfo(cg::optionOnScreenOnly, 0)),
              (std::vector<WindowNumber>{notes.windows[0], safari.windows[0], safari.windows[1]}));

    desktop.focusWindow(safari.windows[1]);
    desktop.minimizeWindow(safari.windows[0]);
    EXPECT_EQ(numbers(cg::copyWindowInfo(cg::optionOnScreenOnly, 0)),
              (std::vector<WindowNumber>{safari.windows[1], notes.windows[0]}));

    // With the second space shown, `away` is the only candidate, but its application is hidden, so
    // the list is present and empty. Unhiding brings back `away` alone: the Shopping window is
    // still on the first space.
    desktop.hide(notes.pid);
    desktop.closeWindow(safari.windows[1]);
    desktop.switchToSpace(second);
    EXPECT_EQ(numbers(cg::copyWindowInfo(cg::optionOnScreenOnly, 0)), std::vector<WindowNumber>{});
    desktop.unhide(notes.pid);
    EXPECT_EQ(numbers(cg::copyWindowInfo(cg::optionOnScreenOnly, 0)), (std::vector<WindowNumber>{away}));
}

TEST_F(WindowListTest, InformationDictionariesCarryOwnerNameAndBounds) {
    auto app = launchApp("Safari");
    WindowSpec spec;
    spec.title = "Docs";
    spec.frame = Rect(10, 30, 800, 600);
    WindowNumber window = desktop.openWindow(app.pid, spec);

    auto list = cg::copyWindowInfo(cg::optionIncludingWindow, window);
    ASSERT_EQ(list->asList()->size(), 1u);
    const Value& info = list->asList()->front();
    EXPECT_EQ(*info.find(cg::keys::ownerName)->asText(), "Safari");
    EXPECT_EQ(*info.find(cg::keys::name)->asText(), "Docs");
    EXPECT_EQ(info.find(cg::keys::ownerPID)->numberAs<Pid>(), app.pid);
    EXPECT_EQ(cg::rectFromDictionary(*info.find(cg::keys::bounds)), Rect(10, 30, 800, 600));
    EXPECT_EQ(*info.find(cg::keys::isOnscreen)->asBoolean(), true);
}

TEST_F(WindowListTest, EachWindowNamesItsOwnApplicationAfterOthersQuitAndLaunch) {
    // Applications leave from the front, the middle and the back of the launch order, and new
    // ones come after them: every window must still be matched with its own application.
    std::map<std::string, LaunchedApp> running;
    for (const char* name : {"Safari", "Notes", "Mail", "Music", "Maps"}) {
        running.emplace(name, launchApp(name, {std::string(name) + " window"}));
    }
    // Launch order starts as Safari, Notes, Mail, Music, Maps. Notes leaves the middle, Safari the
    // front and Maps the back, so Mail and Music remain and Books is launched after them.
    for (const char* name : {"Notes", "Safari", "Maps"}) {
        desktop.quit(running.at(name).pid);
        running.erase(name);
    }
    running.emplace("Books", launchApp("Books", {"Books window"}));
    desktop.hide(running.at("Music").pid);

    std::map<std::string, std::string> ownerOfTitle;
    std::set<std::string> onScreen;
    const auto list = cg::copyWindowInfo(cg::optionAll, 0);
    ASSERT_TRUE(list && list->asList());
    for (const auto& info : *list->asList()) {
        const std::string title = *info.find(cg::keys::name)->asText();
        ownerOfTitle[title] = *info.find(cg::keys::ownerName)->asText();
        // Presence of the key is the test here and its value is not read: a window off screen has
        // no such entry, as the hidden Music window shows.
        if (info.find(cg::keys::isOnscreen)) {
            onScreen.insert(title);
        }
    }
    EXPECT_EQ(ownerOfTitle,
              (std::map<std::string, std::string>{
                  {"Mail window", "Mail"}, {"Music window", "Music"}, {"Books window", "Books"}}));
    // Only the hidden application's window is off screen.
    EXPECT_EQ(onScreen, (std::set<std::string>{"Mail window", "Books window"}));
}

TEST_F(WindowListTest, HigherLevelsComeFirstAndRelativeListsNeedAKnownWindow) {
    auto app = launchApp("Preview", {"Document"});
    WindowSpec panel;
    panel.title = "Inspector";
    panel.level = cg::windowLevelForKey(cg::WindowLevelKey::floating);
    // Without focus, the panel owes its front place to its level.
    panel.focus = false;
    WindowNumber inspector = desktop.openWindow(app.pid, panel);
    EXPECT_EQ(numbers(cg::copyWindowInfo(cg::optionAll, 0)),
              (std::vector<WindowNumber>{inspector, app.windows[0]}));
    EXPECT_EQ(numbers(cg::copyWindowInfo(cg::optionOnScreenBelowWindow, inspector)),
              (std::vector<WindowNumber>{app.windows[0]}));
    // A relative list for an unknown window is absent, not empty, so a caller can tell it from a
    // window with nothing in front.
    EXPECT_FALSE(cg::copyWindowInfo(cg::optionOnScreenAboveWindow, 4242));
}

// One process's windows are exactly the entries of the whole list that name it, in the whole
// list's order, whatever their level, space or state.
TEST_F(WindowListTest, OneProcesssWindowsAreTheWholeListNarrowedToIt) {
    // The scene mixes a floating panel, a window on another space, a minimised window, a hidden
    // application and one with no windows, so a filter that dropped a state or changed the order
    // would differ from the whole list.
    SpaceID second = desktop.addSpace();
    auto preview = launchApp("Preview", {"Document", "Scan"});
    auto notes = launchApp("Notes", {"Shopping"});
    WindowSpec panel;
    panel.title = "Inspector";
    panel.level = cg::windowLevelForKey(cg::WindowLevelKey::floating);
    panel.focus = false;
    desktop.openWindow(preview.pid, panel);
    openWindow(notes.pid, "Elsewhere", second);
    openWindow(preview.pid, "Later");
    desktop.minimizeWindow(preview.windows[1]);
    auto mail = launchApp("Mail", {"Inbox"});
    desktop.hide(mail.pid);
    auto empty = launchApp("Empty");

    const auto all = cg::copyWindowInfo(cg::optionAll, 0);
    ASSERT_TRUE(all && all->asList());
    for (Pid pid : {preview.pid, notes.pid, mail.pid, empty.pid, Pid{4242}}) {
        Value::List expected;
        for (const auto& info : *all->asList()) {
            if (info.find(cg::keys::ownerPID)->numberAs<Pid>() == pid) {
                expected.push_back(info);
            }
        }
        // For an identifier that owns no windows, such as the Empty application's, `expected`
        // stays empty and the comparison needs a present, empty list; an absent result would fail.
        EXPECT_EQ(cg::copyWindowInfoOfProcess(pid), Value(expected)) << "pid " << pid;
    }
    // Document, Scan, Inspector and Later: the minimised one counts too. The fixed number keeps
    // the loop from passing on two lists that are equally short.
    EXPECT_EQ(cg::copyWindowInfoOfProcess(preview.pid)->asList()->size(), 4u);
}

TEST_F(WindowListTest, WindowLevelsAreOrderedByKey) {
    using Key = cg::WindowLevelKey;
    EXPECT_LT(cg::windowLevelForKey(Key::desktop), cg::windowLevelForKey(Key::normal));
    EXPECT_LT(cg::windowLevelForKey(Key::normal), cg::windowLevelForKey(Key::floating));
    EXPECT_LT(cg::windowLevelForKey(Key::floating), cg::windowLevelForKey(Key::overlay));
    EXPECT_LT(cg::windowLevelForKey(Key::overlay), cg::windowLevelForKey(Key::cursor));
    // The comparisons above hold for any increasing levels; these pin the enumerators' own
    // numbers, so a key inserted before them that shifts their values fails here.
    EXPECT_EQ(static_cast<int>(Key::floating), 5);
    EXPECT_EQ(static_cast<int>(Key::overlay), 15);
    EXPECT_EQ(static_cast<int>(Key::cursor), 19);
}

TEST_F(WindowListTest, ImagesAreDrawnAtTheDisplaysScaleAndFollowTheWindow) {
    auto app = launchApp("Safari");
    WindowSpec spec;
    spec.title = "Docs";
    spec.frame = Rect(0, 0, 400, 300);
    WindowNumber window = desktop.openWindow(app.pid, spec);

    auto image = imageOf(window);
    ASSERT_TRUE(image);
    // The 400 by 300 window gives 800 by 600 pixels, which is two pixels for each unit of the
    // frame.
    EXPECT_EQ(image->pixelsWide(), 800);
    EXPECT_EQ(image->pixelsHigh(), 600);
    auto again = imageOf(window);
    EXPECT_EQ(*again, *image);
    auto other = imageOf(openWindow(app.pid, "Mail"));
    EXPECT_FALSE(*other == *image);

    desktop.minimizeWindow(window);
    EXPECT_FALSE(imageOf(window));
    // The window is restored before it is closed, so the missing picture below comes from closing
    // and not from the earlier minimising.
    desktop.minimizeWindow(window, false);
    desktop.closeWindow(window);
    EXPECT_FALSE(imageOf(window));
}

TEST_F(WindowListTest, GivenImagesAndNoImage) {
    auto app = launchApp("Safari", {"Docs", "Mail"});
    // A given picture is returned at its own size: one pixel stays one pixel and is not scaled to
    // the window's frame.
    desktop.setWindowImage(app.windows[0], WindowImage::given(Bitmap(1, 1)));
    desktop.setWindowImage(app.windows[1], WindowImage::none());
    auto tiny = imageOf(app.windows[0]);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->pixelsWide(), 1);
    EXPECT_EQ(tiny->pixelsHigh(), 1);
    EXPECT_FALSE(imageOf(app.windows[1]));
    // Only pictures of one window by its own bounds are drawn.
    EXPECT_FALSE(cg::createImage(Rect(0, 0, 10, 10), cg::optionIncludingWindow, app.windows[0], 0));
    EXPECT_FALSE(cg::createImage(std::nullopt, cg::optionOnScreenOnly, app.windows[0], 0));
}

TEST_F(WindowListTest, RectanglesRoundTripThroughTheirDictionaryForm) {
    Rect rect(-20.5, 30, 1440, 900);
    EXPECT_EQ(cg::rectFromDictionary(cg::dictionaryFromRect(rect)), rect);
    // Y is text and both sizes are missing, so there is no rectangle to give back; a plain number
    // is refused as well.
    EXPECT_FALSE(cg::rectFromDictionary(Value(Value::Dictionary{{"X", Value(1)}, {"Y", Value("2")}})));
    EXPECT_FALSE(cg::rectFromDictionary(Value(3)));
}

}  // namespace
}  // namespace platform::headless
