// An application that changes its icon while it runs: the switcher's cells show the new icon from
// the next time the switcher opens.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Application/Model/WindowDataStore.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"
#include "Application/Switcher/MixedList/View/Immersive/TwoLinesWithAvatarIconCollectionViewItem.h"
#include "Application/Switcher/MixedList/View/MixedListWindowController.h"
#include "Application/Testing/SwitcherHarness.h"
#include "Platform/Events/Event.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Headless/Scene.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/Workspace/Workspace.h"

namespace velmar {
namespace {

namespace events = platform::events;
using platform::Bitmap;

constexpr events::KeyCode kTabForIcons = 48;
constexpr events::KeyCode kEscapeForIcons = 53;
// Must match Mail's pid in the scene below, because the tests address the application by it.
constexpr Pid kMail = 402;

// Mail has two windows, so one icon change has to reach two cells. Notifications has a window too,
// yet the window store is expected to hold no record of it.
constexpr const char* kIconsScene = R"({
  "applications": [
    {"name": "Editor", "pid": 401, "windows": [{"title": "Notes"}]},
    {"name": "Mail", "pid": 402, "windows": [{"title": "Inbox"}, {"title": "Drafts"}]},
    {"name": "Notifications", "pid": 403, "bundleIdentifier": "com.apple.notificationcenterui",
     "windows": [{"title": "Banner"}]},
    {"name": "Velmar", "bundleIdentifier": "com.hestovar.velmar", "current": true}
  ],
  "frontmost": "Editor"
})";

class SwitcherApplicationIconsTest : public platform::headless::HeadlessDesktopTest {
protected:
    // The order matters: defaults are cleared and the scene is applied before the harness starts,
    // so tracking begins with these applications present and no settings left by another test.
    SwitcherApplicationIconsTest() {
        platform::UserDefaults::resetStandardForTesting(std::nullopt);
        platform::headless::Scene::parse(kIconsScene).applyTo(desktop);
        platform::ui::Application::reset();
        switcher = std::make_unique<testing::SwitcherHarness>();
        switcher->start();
        settle();
        advance(2.5);
        settle();
    }
    ~SwitcherApplicationIconsTest() override {
        // The harness goes first, so that nothing of the switcher is still running when the
        // defaults are reset.
        switcher.reset();
        platform::UserDefaults::resetStandardForTesting(std::nullopt);
    }

    // Opens the cycle switcher (Command held, Tab tapped) and reads the centre pixel of the icon
    // each cell shows for the window titled so; closes it again with Escape.
    std::optional<std::uint32_t> shownIconColour(const std::string& title) {
        // Command stays down while the cells are read, because releasing it would choose the
        // highlighted window and close the switcher.
        desktop.pressModifiers(events::maskCommand);
        settle();
        desktop.pressKey(kTabForIcons);
        desktop.releaseKey(kTabForIcons);
        settle();
        std::optional<std::uint32_t> colour;
        // A non-fatal check, since a fatal one cannot be used in a function that returns a value.
        // The keys are then still released below, and the colour stays empty if nothing could be
        // read.
        EXPECT_TRUE(switcher->switcherShown());
        auto controller = std::dynamic_pointer_cast<ImmersiveViewController>(
            switcher->windowController()->window()->contentViewController());
        if (controller && controller->dataSource()) {
            const int count = static_cast<int>(controller->dataSource()->mixedListData().data.size());
            for (int item = 0; item < count; ++item) {
                auto cell = std::dynamic_pointer_cast<TwoLinesWithAvatarIconCollectionViewItem>(
                    controller->mixedListCollectionView->itemAt(platform::ui::IndexPath::forItem(item)));
                // Cells are found by their visible text. The loop does not stop at a match, so of
                // two equal titles the last would win; the titles in this scene are all different.
                if (!cell || !cell->primaryText() || cell->primaryText()->string != title) {
                    continue;
                }
                // Locking keeps the view alive while the reference to its layer's bitmap is in
                // use.
                auto view = cell->avatarView.lock();
                if (view && view->layer() && view->layer()->contents()) {
                    const Bitmap& shown = *view->layer()->contents();
                    // For a 64 by 64 bitmap this is the pixel at 32, 32.
                    colour = shown.pixel(shown.pixelsWide() / 2, shown.pixelsHigh() / 2);
                }
            }
        }
        // Escape comes before Command is released, so the switcher is cancelled. In the other
        // order the release would raise a window and change the focus order between two readings.
        desktop.pressKey(kEscapeForIcons);
        desktop.releaseKey(kEscapeForIcons);
        desktop.releaseModifiers(events::maskCommand);
        settle();
        return colour;
    }

    // Used only in failure messages, where 0 stands for an absent icon.
    static std::uint32_t colourOf(const std::optional<Bitmap>& icon) { return icon ? icon->fillColor() : 0; }

    // Empty both for a process the store does not hold and for a record without an icon.
    std::optional<Bitmap> storedIcon(Pid pid) {
        auto record = switcher->resolver().resolve<WindowDataStore>()->process(pid);
        return record ? record->icon : std::nullopt;
    }

    std::unique_ptr<testing::SwitcherHarness> switcher;
};

TEST_F(SwitcherApplicationIconsTest, ANewIconOfARunningApplicationIsWhatItsCellsShowNextTime) {
    const auto launchIcon = platform::workspace::runningApplication(kMail)->icon();
    ASSERT_TRUE(launchIcon);
    // Opening the switcher once before the change gives a baseline, and means that the later
    // openings have to replace an icon already shown.
    ASSERT_EQ(shownIconColour("Inbox"), launchIcon->fillColor());

    desktop.setApplicationIcon(kMail, Bitmap(64, 64, 0xFF2E8B57u, "new icon of Mail"));
    settle();
    // The expected bitmap is made without the text passed above, so this holds only if equality
    // ignores that text.
    EXPECT_TRUE(storedIcon(kMail) == Bitmap(64, 64, 0xFF2E8B57u)) << std::hex << colourOf(storedIcon(kMail));
    // Every window of the application, including one that came before the change.
    EXPECT_EQ(shownIconColour("Inbox"), 0xFF2E8B57u);
    EXPECT_EQ(shownIconColour("Drafts"), 0xFF2E8B57u);
    // The focus-ordered store hands out its own pairs of process and window, so the new icon must
    // be visible through each of Mail's pairs and not just in the record looked up by pid.
    for (const auto& [process, window] : switcher->lastFocusWindowDataStore->sortedWindows()) {
        if (process->pid == kMail) {
            EXPECT_TRUE(process->icon == Bitmap(64, 64, 0xFF2E8B57u))
                << window->title << " shows " << std::hex << colourOf(process->icon);
            EXPECT_EQ(process->name, "Mail") << "the rest of the record stays";
        }
    }
    // The other application keeps its own.
    EXPECT_EQ(shownIconColour("Notes"), platform::workspace::runningApplication(401)->icon()->fillColor());

    // Back to no icon of its own: the placeholder again.
    desktop.setApplicationIcon(kMail, std::nullopt);
    settle();
    // The scene gives Mail no icon, so the one read at the start of the test is the placeholder
    // expected here.
    EXPECT_EQ(shownIconColour("Inbox"), launchIcon->fillColor());
}

// A new icon of an application the tracker leaves out adds no record of it.
TEST_F(SwitcherApplicationIconsTest, ANewIconAddsNoApplicationTheStoreDoesNotHold) {
    auto store = switcher->resolver().resolve<WindowDataStore>();
    constexpr Pid kLeftOut = 403;
    // Without this precondition, the same check after the icon change would not show that the
    // change added nothing.
    ASSERT_FALSE(store->process(kLeftOut));
    desktop.setApplicationIcon(kLeftOut, Bitmap(64, 64, 0xFF123456u));
    settle();
    EXPECT_FALSE(store->process(kLeftOut));
}

}  // namespace
}  // namespace velmar
