/*
 * Runs the lookup against a scripted desktop whose second display lies above the primary one,
 * where the two coordinate systems differ most visibly. The fixture applies the scene, then
 * collects the screens by name; a test calls update(), lets the queued work finish with settle(),
 * and compares window numbers. The remaining tests cover the frame conversion alone, and a desktop
 * with no picture windows.
 */
#include "Application/DesktopBackground/DesktopWindowForScreenController.h"

#include <gtest/gtest.h>

#include "Application/DesktopBackground/GetsDesktopBackgroundForScreenImpl.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Headless/Scene.h"
#include "Support/Logging/RecordingLogger.h"

namespace velmar {
namespace {

using platform::Rect;

// The primary display with a second one above it (screen coordinates, y up), each with the Dock's
// desktop picture; and a "Desktop Picture" window of another process over the primary display.
constexpr const char* sceneText = R"({
  "displays": [{"id": "main", "frame": [0, 0, 1440, 900], "spaces": [1]},
               {"id": "above", "frame": [200, 900, 1280, 800], "spaces": [2]}],
  "applications": [
    {"name": "Impostor", "windows": [
      {"title": "Desktop Picture - fake", "frame": [0, 0, 1440, 900], "space": 1}]},
    {"name": "Dock", "bundleIdentifier": "com.apple.dock", "activationPolicy": "prohibited", "windows": [
      {"label": "main-picture", "title": "Desktop Picture - Main.heic", "frame": [0, 0, 1440, 900],
       "space": 1, "accessible": false, "level": "desktop", "image": {"size": [144, 90], "color": "#FF2E4A62"}},
      {"label": "above-picture", "title": "Desktop Picture - Above.heic", "frame": [200, -800, 1280, 800],
       "space": 2, "accessible": false, "level": "desktop"},
      {"label": "dock-other", "title": "Dock", "frame": [0, 850, 1440, 50], "space": 1, "accessible": false}]}
  ]
})";

// Holds the scene's desktop, a controller that has not been updated yet, and the screens under
// their names in the scene, "main" and "above".
class DesktopWindowLookupTest : public platform::headless::HeadlessDesktopTest {
protected:
    DesktopWindowLookupTest() {
        // The scene has to be in place before the screens are read, or the map would hold none of
        // its displays.
        platform::headless::Scene::parse(sceneText).applyTo(desktop);
        for (const auto& screen : platform::screen::screens()) {
            byIdentifier[screen.displayIdentifier] = screen;
        }
    }
    // Optional, so that it compares directly with what desktopWindow() returns.
    std::optional<WindowID> numberOf(const std::string& label) { return static_cast<WindowID>(desktop.windowLabelled(label)); }

    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    // Owned by a shared_ptr because update() takes a weak pointer to the controller.
    std::shared_ptr<DesktopWindowForScreenController> controller =
        std::make_shared<DesktopWindowForScreenController>(log);
    std::map<std::string, platform::screen::Screen> byIdentifier;
};

TEST_F(DesktopWindowLookupTest, EachScreenGetsTheDockDesktopPictureThatCoversItInOneCoordinateSpace) {
    EXPECT_TRUE(controller->screenWindowMap().empty()) << "empty until the update has run";
    controller->update();
    // update() only queues the rebuild, so the lookups wait until it has been settled.
    settle();
    EXPECT_EQ(controller->desktopWindow(byIdentifier.at("main")), numberOf("main-picture"));
    // Unturned, this screen would span y 900 to 1700 and overlap neither picture: its own lies at
    // -800 to 0 and the main one ends at 900.
    EXPECT_EQ(controller->desktopWindow(byIdentifier.at("above")), numberOf("above-picture"))
        << "the display above the primary one finds its own desktop window";
    EXPECT_TRUE(log->containsFrom("doUpdate()", "desktopWindows: ["));
    // The log lists each window collected, so a missing "fake" shows that the owner test dropped
    // the impostor before any matching by bounds.
    EXPECT_FALSE(log->containsFrom("doUpdate()", "fake")) << "only the Dock's windows count";

    // This reads the map filled above; without the update it would find no window and give no
    // picture.
    GetsDesktopBackgroundForScreenImpl backgrounds(controller);
    auto picture = backgrounds.desktopBackground(byIdentifier.at("main"));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->fillColor(), 0xFF2E4A62u);
}

TEST_F(DesktopWindowLookupTest, ScreenFramesTurnOverThePrimaryDisplaysHeight) {
    Rect primary(0, 0, 1440, 900);
    // The primary display is the fixed point: 900 - 900 = 0.
    EXPECT_EQ(DesktopWindowForScreenController::windowServerRect(primary, primary), primary);
    EXPECT_EQ(DesktopWindowForScreenController::windowServerRect(Rect(200, 900, 1280, 800), primary),
              Rect(200, -800, 1280, 800));
    // A screen starting below the primary's bottom edge: its top is at -300 + 1080 = 780, and 900
    // - 780 = 120.
    EXPECT_EQ(DesktopWindowForScreenController::windowServerRect(Rect(1440, -300, 1920, 1080), primary),
              Rect(1440, 120, 1920, 1080));
}

TEST_F(DesktopWindowLookupTest, WithoutDesktopPicturesTheMapStaysEmptyAndAGoneControllerDoesNothing) {
    desktop.removeAllDisplays();
    // The Dock still has a window here, but the title "Dock" fails the prefix test.
    platform::headless::Scene::parse(R"({"applications": [{"name": "Dock", "windows": [{"title": "Dock"}]}]})")
        .applyTo(desktop);
    controller->update();
    settle();
    EXPECT_TRUE(controller->screenWindowMap().empty());
    EXPECT_TRUE(log->containsFrom("doUpdate()", "desktopWindows: []"));

    auto gone = std::make_shared<DesktopWindowForScreenController>(log);
    gone->update();
    // The last strong reference goes while the rebuild may still be queued. The block then finds
    // its weak pointer empty; the test passes by getting through settle().
    gone.reset();
    settle();
}

}  // namespace
}  // namespace velmar
