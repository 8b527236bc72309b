// Pictures of the preferences, About and extraneous-window reporter windows as a person sees them,
// opened from the status menu of the composed application. Each picture is checked where a mistake
// would show (a row drawn that should be hidden, a request shown while start at login is on, tabs
// without their labels or without the selected one marked, a highlight or a preview of the wrong
// window) and, when VELMAR_PICTURES_DIR is set, written there as preferences-appearance.png,
// preferences-advanced.png, preferences-dark.png, about.png and extraneous-window-reporter.png.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Application/About/AboutViewController.h"
#include "Application/About/AboutWindowController.h"
#include "Application/About/DIAboutRaiser.h"
#include "Application/Diagnostics/ExtraneousWindow/DIDisplaysExtraneousWindowReporter.h"
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterViewController.h"
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterWindowController.h"
#include "Application/Preferences/AppearanceViewController.h"
#include "Application/Preferences/DIPreferencesRaiser.h"
#include "Application/Preferences/PreferencesViewController.h"
#include "Application/Preferences/PreferencesWindowController.h"
#include "Application/StatusMenu.h"
#include "Application/Switcher/MixedList/View/WindowMixedListCollectionViewItem.h"
#include "Application/Testing/ShellTest.h"
#include "Application/Theme/SetsTheme.h"
#include "Platform/Render/PNG.h"
#include "Platform/Render/WindowRenderer.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Views/Box.h"
#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Windows/Window.h"

namespace velmar {
namespace {

using platform::Bitmap;
using platform::Rect;
using platform::ui::IndexPath;

// Opaque ARGB: alpha 0xFF, red 0x2A, green 0x7F, blue 0x62. The reporter test looks for exactly
// this value, so it must not occur elsewhere in the window, and the picture has to be one flat
// colour so that scaling it down leaves pixels that still match.
constexpr std::uint32_t reportedWindowColour = 0xFF2A7F62;

// Composes and launches the application on the headless desktop for each test, then offers helpers
// that render a window, find a view's place in the rendering and count the colours there. The
// tests judge what was drawn, not whether a view calls itself hidden.
class AuxiliaryWindowPicturesTest : public testing::ShellTest {
protected:
    // The order matters: the defaults and the bundle's values are in place before the application
    // is composed and launched, so that it starts with them. The Inbox picture is set after the
    // launch, and settleFully then lets pending work finish before a test begins.
    AuxiliaryWindowPicturesTest() {
        platform::UserDefaults::standard().set("NotFirstLaunch", platform::Value(true));
        // Stores a relative size mode in the JSON form the setting uses. The preferences test
        // depends on it, because the width and height rows are expected only for a relative size.
        platform::UserDefaults::standard().set("appearance.currentSizeMode",
                                               platform::Value(SizeMode::relative(0.7, 0.6).json()));
        // The About test expects the version given here, 0.1.0, to appear as "Version 0.1.0".
        useMainBundle({{"CFBundleName", platform::Value("Velmar")},
                       {"CFBundleShortVersionString", platform::Value("0.1.0")},
                       {"NSHumanReadableCopyright",
                        platform::Value("Copyright © 2026 Hestovar. All rights reserved.")}});
        compose();
        launch();
        for (const auto& window : desktop.windows()) {
            if (window.title == "Inbox") {
                // Only the Inbox window gets the marker picture, which lets the reporter test tell
                // a preview of the right window from a preview of another.
                desktop.setWindowImage(window.number, platform::headless::WindowImage::given(
                                                          Bitmap(800, 500, reportedWindowColour, "Inbox")));
            }
        }
        settleFully();
    }

    // inPicture and colours use window coordinates directly as pixel positions, so the rendering
    // must have one pixel per unit of window size. A failed rendering is recorded as a test
    // failure and replaced by a 1 by 1 bitmap, which lets the helper return a value without ending
    // the test.
    Bitmap picture(platform::ui::Window& window) {
        std::string error;
        auto image = platform::render::renderWindow(window, {1.0}, &error);
        EXPECT_TRUE(image.has_value()) << error;
        return image ? *image : Bitmap(1, 1);
    }
    // Does nothing when VELMAR_PICTURES_DIR is unset or empty, so the checks run the same with or
    // without it. A folder that cannot be created throws, and a picture that cannot be written
    // fails the test with the writer's message.
    void write(const Bitmap& image, const std::string& name) {
        const char* folder = std::getenv("VELMAR_PICTURES_DIR");
        if (!folder || !*folder) {
            return;
        }
        std::filesystem::create_directories(folder);
        std::string error;
        EXPECT_TRUE(
            platform::render::writePNG(image, (std::filesystem::path(folder) / name).string(), &error))
            << error;
    }
    // A view's rectangle in a picture of its window (origin top left).
    static Rect inPicture(platform::ui::View& view) { return inPicture(view, view.bounds()); }
    // Window coordinates have their origin at the bottom left, so the rectangle's upper edge,
    // maxY, becomes its distance from the top. In a window 400 high, a view from y 300 to y 320
    // starts at 400 - 320 = 80 in the picture and keeps its height of 20. The view must be in a
    // window.
    static Rect inPicture(platform::ui::View& view, Rect rect) {
        Rect inWindow = view.convertRectToWindow(rect);
        double height = view.window()->frame().height();
        return Rect(inWindow.minX(), height - inWindow.maxY(), inWindow.width(), inWindow.height());
    }
    // The number of different colours drawn in a rectangle of a picture: 1 where nothing is drawn.
    static std::size_t colours(const Bitmap& image, Rect rect) {
        std::set<std::uint32_t> seen;
        // The outermost pixels are left out on every side, so that a neighbour's edge or the
        // view's own border does not count. A rectangle from x 10 to x 50 is read from 11 to 48.
        // One less than three pixels wide or high gives 0, which fails both the check for 1 and
        // the checks for more than 2, so a collapsed view does not pass as hidden.
        for (int y = static_cast<int>(rect.minY()) + 1; y < static_cast<int>(rect.maxY()) - 1; ++y) {
            for (int x = static_cast<int>(rect.minX()) + 1; x < static_cast<int>(rect.maxX()) - 1; ++x) {
                seen.insert(image.pixel(x, y));
            }
        }
        return seen.size();
    }
};

TEST_F(AuxiliaryWindowPicturesTest, ThePreferencesShowOnlyTheRowsTheSettingsCallFor) {
    chooseFromStatusMenu("preferencesSelected:");
    // The raiser's own assembler is asked for the window controller, so the test examines the
    // window that the menu command opened. The cast works because the application registers
    // DIPreferencesRaiser for this service.
    auto raiser = std::dynamic_pointer_cast<DIPreferencesRaiser>(delegate->statusMenu()->preferencesRaiser);
    auto controller = raiser->assembler().resolver().resolve<PreferencesWindowController>();
    auto& window = *controller->window();
    auto& preferences = *controller->preferencesViewController;

    // Appearance, relative: the size popup and both sliders drawn, the hidden rows not.
    auto appearanceTab = preferences.appearanceTabViewItem.get();
    // The tab has to be selected and settled before any rectangle is taken, since the pane's rows
    // are measured and drawn in the window only while their tab is showing.
    appearanceTab->tabView()->selectTabViewItem(appearanceTab);
    settle();
    auto& pane = *std::dynamic_pointer_cast<AppearanceViewController>(appearanceTab->viewController());
    Bitmap relative = picture(window);
    write(relative, "preferences-appearance.png");
    // Kept for the full-screen check below: once the row is hidden its own rectangle may change,
    // and the question is what is drawn in the place where it used to be.
    Rect widthRow = inPicture(*pane.relativeWidthRow);
    Rect themeRow = inPicture(*pane.themeRow);
    // More than two colours asks for more than a flat fill with one other shade, so a control or
    // smoothed text must be there; exactly one colour is bare background.
    EXPECT_GT(colours(relative, inPicture(*pane.sizeModePopupButton)), 2u) << "the size popup is drawn";
    EXPECT_GT(colours(relative, widthRow), 2u) << "the width row is drawn";
    EXPECT_GT(colours(relative, inPicture(*pane.relativeHeightRow)), 2u) << "the height row is drawn";
    EXPECT_EQ(colours(relative, themeRow), 1u) << "the theme row is hidden";
    EXPECT_EQ(colours(relative, inPicture(*pane.opacityRow)), 1u) << "the opacity row is hidden";

    // Full screen: the size rows go.
    pane.sizeModePopupButton->userSelectItem(0);
    // Taken without settling first, so the row has to be gone as a direct result of the choice in
    // the popup.
    Bitmap fullscreen = picture(window);
    EXPECT_EQ(colours(fullscreen, widthRow), 1u) << "no width row for full screen";

    // Advanced, start at login off: the two recorders with their hotkeys and the feedback request.
    auto advancedTab = preferences.advancedTabViewItem.get();
    advancedTab->tabView()->selectTabViewItem(advancedTab);
    settle();
    Bitmap advanced = picture(window);
    write(advanced, "preferences-advanced.png");
    // Measured while the request is visible and used again after the click, for the same reason as
    // the width row above.
    Rect request = inPicture(*preferences.startAtLoginDisabledFeedbackRequestView);
    EXPECT_GT(colours(advanced, request), 2u) << "the feedback request is shown while start at login is off";
    EXPECT_GT(colours(advanced, inPicture(*preferences.hotkeyRecorderView->textField)), 2u)
        << "the cycle hotkey is written";
    EXPECT_GT(colours(advanced, inPicture(*preferences.previousHotkeyRecorderView->textField)), 2u);
    // Turns start at login on through the checkbox, as a person would, so the step from the
    // control to the request's visibility is covered too.
    preferences.startAtLoginCheckbox->performClick();
    settle();
    EXPECT_EQ(colours(picture(window), request), 1u) << "and gone once it is on";
}

TEST_F(AuxiliaryWindowPicturesTest, ThePreferencesTabsShowTheirLabelsAndMarkTheSelectedOneInEitherTheme) {
    chooseFromStatusMenu("preferencesSelected:");
    auto raiser = std::dynamic_pointer_cast<DIPreferencesRaiser>(delegate->statusMenu()->preferencesRaiser);
    auto controller = raiser->assembler().resolver().resolve<PreferencesWindowController>();
    auto& window = *controller->window();
    auto& preferences = *controller->preferencesViewController;
    auto tabs = preferences.advancedTabViewItem->tabView();
    // Stops the test here if the number of tabs changes, because the loops and the modulo
    // arithmetic below are written for exactly three.
    ASSERT_EQ(tabs->numberOfTabViewItems(), 3u);
    // The theme is set through the application's own resolver, so the change reaches the
    // controller the open window follows and the window is redrawn without being reopened.
    auto setsTheme = delegate->assembler().resolver().resolve<SetsTheme>();
    for (Theme theme : {Theme::light, Theme::dark}) {
        setsTheme->set(theme);
        settle();
        for (std::size_t selected = 0; selected < 3; ++selected) {
            SCOPED_TRACE((theme == Theme::dark ? "dark, " : "light, ") + std::to_string(selected));
            tabs->selectTabViewItemAt(selected);
            settle();
            Bitmap image = picture(window);
            // Of the six combinations only the dark theme with the last tab is written out, since
            // each picture would otherwise need a file name of its own.
            if (theme == Theme::dark && selected == 2) {
                write(image, "preferences-dark.png");
            }
            // A pixel of each tab's own fill: near its left end, clear of the label.
            std::vector<std::uint32_t> fills;
            for (std::size_t i = 0; i < 3; ++i) {
                // tabRect is in the tab view's coordinates, so it goes through the same conversion
                // as a view's bounds. The label is then sought in a smaller rectangle, 6 in from
                // the sides and 3 from top and bottom, which leaves out the tab's outline. More
                // than four colours are asked for because smoothed text brings several shades
                // between its own colour and the fill.
                Rect tab = inPicture(*tabs, tabs->tabRect(i));
                EXPECT_GT(
                    colours(image, Rect(tab.minX() + 6, tab.minY() + 3, tab.width() - 12, tab.height() - 6)),
                    4u)
                    << tabs->tabViewItemAt(i)->label() << " is written on its tab";
                // Four pixels from the left end lies outside the rectangle searched for the label,
                // so this reads the fill alone.
                fills.push_back(image.pixel(static_cast<int>(tab.minX()) + 4, static_cast<int>(tab.midY())));
            }
            // The two tabs that are not selected: with tab 1 selected, other is 2 and third is 0.
            const std::size_t other = (selected + 1) % 3, third = (selected + 2) % 3;
            EXPECT_NE(fills[other], fills[selected]) << "the selected tab stands out";
            EXPECT_NE(fills[third], fills[selected]) << "the selected tab stands out";
            EXPECT_EQ(fills[other], fills[third]) << "the others look alike";
        }
    }
}

TEST_F(AuxiliaryWindowPicturesTest, TheAboutWindowShowsTheApplicationsNameVersionAndCopyright) {
    chooseFromStatusMenu("aboutSelected:");
    auto raiser = std::dynamic_pointer_cast<DIAboutRaiser>(delegate->statusMenu()->aboutRaiser);
    // The pointers returned by resolve and window last only for this statement, so the reference
    // relies on the opened window being owned elsewhere for the rest of the test.
    auto& window = *raiser->assembler().resolver().resolve<AboutWindowController>()->window();
    auto& about = *std::dynamic_pointer_cast<AboutViewController>(window.contentViewController());
    Bitmap image = picture(window);
    write(image, "about.png");
    EXPECT_EQ(about.applicationVersionTextField->stringValue(), "Version 0.1.0");
    for (auto* field :
         {about.applicationNameTextField.get().get(), about.applicationVersionTextField.get().get(),
          about.copyrightInformationTextField.get().get()}) {
        SCOPED_TRACE(field->stringValue());
        EXPECT_GT(colours(image, inPicture(*field)), 2u) << "the text is drawn";
    }
    EXPECT_GT(colours(image, inPicture(*about.feedbackButton)), 2u) << "the feedback button is shown";
}

TEST_F(AuxiliaryWindowPicturesTest, TheReporterHighlightsTheChosenWindowAndPreviewsIt) {
    chooseFromStatusMenu("reportExtraneousWindowSelected:");
    auto displayer = std::dynamic_pointer_cast<DIDisplaysExtraneousWindowReporter>(
        delegate->statusMenu()->displaysExtraneousWindowReporter);
    // The displayer hands out its window controller directly, so no assembler is needed here as it
    // is for the preferences and the About window.
    auto& window = *displayer->windowController()->window();
    auto& reporter =
        *std::dynamic_pointer_cast<ExtraneousWindowReporterViewController>(window.contentViewController());
    // The row's index in the data source is also its item index in the collection view. It stays
    // -1 when no window has this title, and the assertion below then stops the test before an
    // index path is made from it.
    int inbox = -1;
    const auto& data = reporter.dataSource()->data;
    for (std::size_t row = 0; row < data.size(); ++row) {
        if (data[row]->window->title == "Inbox") {
            inbox = static_cast<int>(row);
        }
    }
    ASSERT_GE(inbox, 0);
    reporter.collectionView->userSelectItem(IndexPath::forItem(inbox));
    settle();
    // The first settle lets the selection start the preview, the clock is then moved on by half a
    // second, and the second settle gets the image that arrived into the window.
    advance(0.5);  // the live preview's first image
    settle();
    Bitmap image = picture(window);
    write(image, "extraneous-window-reporter.png");

    auto chosen = std::dynamic_pointer_cast<WindowMixedListCollectionViewItem>(
        reporter.collectionView->itemAt(IndexPath::forItem(inbox)));
    // Any row but the chosen one will do for comparison: the first, or the second when the chosen
    // one is the first. The list therefore needs at least two rows, and the check for null below
    // fails if it has only one.
    auto other = std::dynamic_pointer_cast<WindowMixedListCollectionViewItem>(
        reporter.collectionView->itemAt(IndexPath::forItem(inbox == 0 ? 1 : 0)));
    ASSERT_NE(chosen, nullptr);
    ASSERT_NE(other, nullptr);
    Rect chosenRow = inPicture(*chosen->view());
    Rect otherRow = inPicture(*other->view());
    // Three pixels from the left edge at half height is a point of the row's own background, clear
    // of its picture and texts.
    auto chosenPixel =
        image.pixel(static_cast<int>(chosenRow.minX()) + 3, static_cast<int>(chosenRow.midY()));
    auto otherPixel = image.pixel(static_cast<int>(otherRow.minX()) + 3, static_cast<int>(otherRow.midY()));
    EXPECT_NE(chosenPixel, otherPixel) << "only the chosen row is highlighted";
    auto selection = ExtraneousWindowReporterCollectionViewItemFactory::selectionColor();
    // Turns a colour component between 0 and 1 into a byte, rounding to the nearest: 0.5 gives
    // 127.5 and so 128.
    auto channel = [](double value) { return static_cast<std::uint32_t>(std::lround(value * 255)); };
    std::uint32_t selectionARGB = 0xFF000000u | (channel(selection.redComponent()) << 16) |
                                  (channel(selection.greenComponent()) << 8) |
                                  channel(selection.blueComponent());
    // Compares blue, green and red in turn at shifts 0, 8 and 16; alpha is left out. Each may
    // differ by up to 6 of 255, so a component of 40 matches 46 but not 47, which allows for small
    // differences from colour conversion.
    for (int shift = 0; shift < 24; shift += 8) {
        EXPECT_NEAR(static_cast<int>((chosenPixel >> shift) & 0xFF),
                    static_cast<int>((selectionARGB >> shift) & 0xFF), 6)
            << "the chosen row is filled with the selection colour, under its white texts";
    }

    Rect preview = inPicture(*reporter.previewContainer);
    bool showsTheWindow = false;
    // Every fourth pixel is enough to find a flat picture of some size. The flag is also in the
    // outer condition because the break leaves only the inner loop.
    for (int y = static_cast<int>(preview.minY()); y < static_cast<int>(preview.maxY()) && !showsTheWindow;
         y += 4) {
        for (int x = static_cast<int>(preview.minX()); x < static_cast<int>(preview.maxX()); x += 4) {
            if (image.pixel(x, y) == reportedWindowColour) {
                showsTheWindow = true;
                break;
            }
        }
    }
    EXPECT_TRUE(showsTheWindow) << "the preview shows the chosen window's picture";
    // The same search over the list, where a single hit is a failure, so it uses a finer step of 2
    // and returns at the first match.
    EXPECT_FALSE([&] {
        Rect list = inPicture(*reporter.collectionView);
        for (int y = static_cast<int>(list.minY()); y < static_cast<int>(list.maxY()); y += 2) {
            for (int x = static_cast<int>(list.minX()); x < static_cast<int>(list.maxX()); x += 2) {
                if (image.pixel(x, y) == reportedWindowColour) {
                    return true;
                }
            }
        }
        return false;
    }()) << "the picture is in the preview, not over the list";
}

}  // namespace
}  // namespace velmar
