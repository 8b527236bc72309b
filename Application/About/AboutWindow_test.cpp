// The About window and the libraries window on the composed application: what the About view shows
// from the bundle, its three buttons, one window per raiser that floats and follows the theme, the
// About tab of the preferences as a view of its own, and the libraries window from the bundled list.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "Application/About/AboutViewController.h"
#include "Application/About/AboutWindowController.h"
#include "Application/About/DIAboutRaiser.h"
#include "Application/About/DILibrariesRaiser.h"
#include "Application/About/LibrariesViewController.h"
#include "Application/About/LibrariesWindowController.h"
#include "Application/Preferences/DIPreferencesRaiser.h"
#include "Application/Preferences/PreferencesViewController.h"
#include "Application/Preferences/PreferencesWindowController.h"
#include "Application/StatusMenu.h"
#include "Application/Testing/ShellTest.h"
#include "Application/Theme/SetsTheme.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Render/WindowRenderer.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Windows/Event.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"

namespace velmar {
namespace {

using platform::Value;
using platform::ui::Appearance;
using platform::ui::Application;

// Runs the whole shell with a main bundle made for the test, then looks at windows through the
// application's own objects. The application must be launched first: raiser() reads the delegate's
// status menu, and windowController(), window() and about() go through that raiser. They resolve
// from the container the raiser itself uses, so they reach the window a menu choice shows, not a
// second one.
class AboutWindowTest : public testing::ShellTest {
protected:
    // The main bundle with these information keys and a list of two libraries.
    void useBundle(Value::Dictionary info) {
        auto bundle = useMainBundle(std::move(info));
        // A failed ASSERT leaves only this helper, so the test would carry on after recording the
        // failure. The second entry has no address, which the libraries test relies on to see the
        // " - " left out.
        ASSERT_TRUE(platform::writePropertyListFile(
            Value(Value::List{
                Value(Value::Dictionary{{"Name", Value("spdlog")},
                                        {"URL", Value("https://github.com/gabime/spdlog")},
                                        {"License", Value("The MIT License (MIT)")}}),
                Value(Value::Dictionary{{"Name", Value("SQLite")}, {"License", Value("Public domain")}}),
            }),
            (std::filesystem::path(bundle.resourcePath()) / "Libraries.plist").string()));
    }
    void launchWith(Value::Dictionary info, testing::ShellTestTargetAssembly::Options options = {}) {
        // The bundle goes in before the application is composed, so the launch meets these keys
        // and this list.
        useBundle(std::move(info));
        compose(options);
        launch();
    }
    std::shared_ptr<DIAboutRaiser> raiser() {
        return std::dynamic_pointer_cast<DIAboutRaiser>(delegate->statusMenu()->aboutRaiser);
    }
    std::shared_ptr<AboutWindowController> windowController() {
        return raiser()->assembler().resolver().resolve<AboutWindowController>();
    }
    std::shared_ptr<platform::ui::Window> window() { return windowController()->window(); }
    AboutViewController& about() {
        auto controller = std::dynamic_pointer_cast<AboutViewController>(window()->contentViewController());
        EXPECT_NE(controller, nullptr);
        return *controller;
    }
    // Goes through the given view's own raiser, since two About views can each have a libraries
    // window of their own.
    std::shared_ptr<platform::ui::Window> librariesWindowOf(AboutViewController& view) {
        auto raiser = std::dynamic_pointer_cast<DILibrariesRaiser>(view.librariesRaiser);
        EXPECT_NE(raiser, nullptr);
        return raiser->assembler().resolver().resolve<LibrariesWindowController>()->window();
    }
};

// One bundle and what the view should show for it. shownVersion is the whole label, its leading
// "Version " included.
struct InfoCase {
    std::string name;
    Value::Dictionary info;
    std::string shownName;
    std::string shownVersion;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes when a case fails.
    friend void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds the parameter alone, because the test base already comes in through
// AboutWindowTest; TestWithParam would bring a second one.
class AboutInfoTest : public AboutWindowTest, public ::testing::WithParamInterface<InfoCase> {};

// The name falls from the display name to the bundle name and then to "Unknown", and a value that
// is not text counts as missing. In DisplayNameNotText the number 3 is passed over for "Velmar";
// in Neither the version is the number 2.1, so the label reads "Version Unknown".
TEST_P(AboutInfoTest, ShowsTheNameAndVersionFromTheBundleWithTheirFallbacks) {
    const auto& c = GetParam();
    launchWith(c.info);
    chooseFromStatusMenu("aboutSelected:");
    EXPECT_EQ(about().applicationNameTextField->stringValue(), c.shownName);
    EXPECT_EQ(about().applicationVersionTextField->stringValue(), c.shownVersion);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    AboutInfoTest,
    ::testing::Values(
        InfoCase{"DisplayNameFirst",
                 {{"CFBundleDisplayName", Value("Velmar Switcher")},
                  {"CFBundleName", Value("Velmar")},
                  {"CFBundleShortVersionString", Value("2.1")}},
                 "Velmar Switcher",
                 "Version 2.1"},
        InfoCase{"BundleNameWithoutDisplayName",
                 {{"CFBundleName", Value("Velmar")}},
                 "Velmar",
                 "Version Unknown"},
        InfoCase{"DisplayNameNotText",
                 {{"CFBundleDisplayName", Value(3)}, {"CFBundleName", Value("Velmar")}},
                 "Velmar",
                 "Version Unknown"},
        InfoCase{"Neither", {{"CFBundleShortVersionString", Value(2.1)}}, "Unknown", "Version Unknown"}),
    [](const auto& info) { return info.param.name; });

TEST_F(AboutWindowTest, ShowsTheIconAndCopyrightAndOpensThePrivacyPage) {
    launchWith({{"CFBundleName", Value("Velmar")}, {"NSHumanReadableCopyright", Value("© 2026 Hestovar")}});
    chooseFromStatusMenu("aboutSelected:");
    EXPECT_EQ(about().copyrightInformationTextField->stringValue(), "© 2026 Hestovar");
    EXPECT_EQ(about().applicationIconImageView->image(), Application::shared()->applicationIconImage());
    about().perform("privacyPressed:", nullptr);
    auto opened = desktop.records().openedURLs;
    ASSERT_EQ(opened.size(), 1u);
    // rfind() with position 0 can match only at the very start, so a result of 0 means the address
    // begins with the https scheme.
    EXPECT_EQ(opened.front().rfind("https://", 0), 0u);
    EXPECT_TRUE(opened.front().ends_with("/privacy.html")) << opened.front();
}

class AboutFeedbackTest : public AboutWindowTest, public ::testing::WithParamInterface<bool> {};

// Runs once with a feedback displayer in the composed application and once without. The button is
// hidden when there is none, so it is pressed only in the run that has one.
TEST_P(AboutFeedbackTest, TheFeedbackButtonIsThereOnlyWithAFeedbackWindowAndPassesNoCompletion) {
    const bool withFeedbackDisplayer = GetParam();
    launchWith({}, {.withFeedbackDisplayer = withFeedbackDisplayer});
    chooseFromStatusMenu("aboutSelected:");
    ASSERT_EQ(about().feedbackButton->isHidden(), !withFeedbackDisplayer);
    if (withFeedbackDisplayer) {
        about().feedbackButton->performClick();
        ASSERT_EQ(target->feedbackDisplayer->displayCount, 1);
        EXPECT_FALSE(target->feedbackDisplayer->completions.front());
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithout, AboutFeedbackTest, ::testing::Bool());

TEST_F(AboutWindowTest, EveryRaiseShowsTheOneFloatingWindowThatFollowsTheTheme) {
    launchWith({});
    chooseFromStatusMenu("aboutSelected:");
    auto first = window();
    EXPECT_EQ(first->title(), "About");
    EXPECT_EQ(first->level(),
              platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::floating));
    EXPECT_EQ(Application::shared()->keyWindow(), first);
    EXPECT_EQ(first->appearance(), Appearance::vibrantLight());
    // Closed and with the application inactive, the window needs both halves of raise(): being
    // ordered to the front and the activation. The same pointer afterwards shows that closing did
    // not make the container build another.
    first->performClose();
    Application::shared()->deactivate();
    chooseFromStatusMenu("aboutSelected:");
    EXPECT_EQ(window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(Application::shared()->isActive());

    auto setsTheme = delegate->assembler().resolver().resolve<SetsTheme>();
    setsTheme->set(Theme::dark);
    settle();
    EXPECT_EQ(first->appearance(), Appearance::vibrantDark());
    setsTheme->set(Theme::light);
    settle();
    EXPECT_EQ(first->appearance(), Appearance::vibrantLight());
}

TEST_F(AboutWindowTest, TheLibrariesWindowListsTheBundledLibrariesOnceAndIgnoresTheTheme) {
    launchWith({});
    chooseFromStatusMenu("aboutSelected:");
    about().perform("librariesPressed:", nullptr);
    settle();
    auto libraries = librariesWindowOf(about());
    ASSERT_NE(libraries, nullptr);
    EXPECT_EQ(libraries->title(), "Libraries");
    EXPECT_EQ(libraries->level(),
              platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::floating));
    EXPECT_TRUE(libraries->isVisible());
    EXPECT_EQ(Application::shared()->keyWindow(), libraries);
    auto view = std::dynamic_pointer_cast<LibrariesViewController>(libraries->contentViewController());
    ASSERT_NE(view, nullptr);
    // spdlog has an address, so its name is followed by " - " and the link's text; SQLite has none
    // and goes straight to the licence. Each entry ends with two line feeds, the last one too.
    EXPECT_EQ(
        view->librariesTextView->string(),
        "spdlog - https://github.com/gabime/spdlog\n\nThe MIT License (MIT)\n\nSQLite\n\nPublic domain\n\n");

    // A second press shows the same window, its text not rebuilt.
    view->librariesTextView->setString("kept");
    libraries->performClose();
    about().perform("librariesPressed:", nullptr);
    EXPECT_EQ(librariesWindowOf(about()), libraries);
    EXPECT_TRUE(libraries->isVisible());
    EXPECT_EQ(view->librariesTextView->string(), "kept");

    delegate->assembler().resolver().resolve<SetsTheme>()->set(Theme::dark);
    settle();
    // The window has no appearance of its own even after the change to dark, where the About
    // window would turn to vibrantDark.
    EXPECT_FALSE(libraries->appearance().has_value());
}

// The dark pixels (text) in a part of a picture.
int darkPixelsIn(const platform::Bitmap& picture, int fromX, int toX, int fromY, int toY) {
    // Judges each pixel by green alone, held in bits 8 to 15: below 128 is dark. Opaque black,
    // 0xFF000000, has green 0 and counts; white, 0xFFFFFFFF, has 255 and does not. The upper
    // bounds are exclusive, so a range of 2 to 8 looks at columns 2 to 7. The caller keeps the
    // ranges inside the picture.
    int dark = 0;
    for (int y = fromY; y < toY; ++y) {
        for (int x = fromX; x < toX; ++x) {
            const std::uint32_t pixel = picture.pixel(x, y);
            const int green = static_cast<int>((pixel >> 8) & 0xFF);
            dark += green < 128 ? 1 : 0;
        }
    }
    return dark;
}

TEST_F(AboutWindowTest, EveryLicenceInTheLibrariesWindowCanBeReadToItsEnd) {
    auto bundle = useMainBundle({});
    Value::List list;
    // Three licences of 120 lines give the 360 lines the height check speaks of, far more text
    // than the window can show at once.
    for (const char* name : {"first", "second", "last"}) {
        std::string licence;
        for (int line = 1; line <= 120; ++line) {
            licence += "Line " + std::to_string(line) + " of the " + std::string(name) + " licence.\n";
        }
        list.push_back(Value(Value::Dictionary{{"Name", Value(name)}, {"License", Value(licence)}}));
    }
    ASSERT_TRUE(platform::writePropertyListFile(
        Value(list), (std::filesystem::path(bundle.resourcePath()) / "Libraries.plist").string()));
    compose();
    launch();
    chooseFromStatusMenu("aboutSelected:");
    about().perform("librariesPressed:", nullptr);
    settle();
    auto libraries = librariesWindowOf(about());
    ASSERT_NE(libraries, nullptr);
    auto view = std::dynamic_pointer_cast<LibrariesViewController>(libraries->contentViewController());
    ASSERT_NE(view, nullptr);
    auto text = view->librariesTextView.get();
    auto scrollView = text->enclosingScrollView();
    ASSERT_NE(scrollView, nullptr);
    const double clipHeight = scrollView->contentView()->frame().height();
    EXPECT_GT(text->frame().height(), 10 * clipHeight) << "the text view is as tall as the 360 lines";
    EXPECT_EQ(text->frame().width(), scrollView->contentView()->frame().width());
    EXPECT_GT(text->textContainerInset().width, 0) << "the text keeps off the window's edge";
    EXPECT_EQ(libraries->firstResponder(), text) << "the keys reach the text";

    // Renders at scale 1.0, so one point is one pixel. When rendering fails, the failure is
    // recorded and a 1 by 1 bitmap is returned, so the lambda still has a value to give.
    auto picture = [&] {
        auto bitmap = platform::render::renderWindow(*libraries, {1.0});
        EXPECT_TRUE(bitmap);
        return bitmap.value_or(platform::Bitmap(1, 1));
    };
    const platform::Bitmap atStart = picture();
    // The text area reaches down to the window's bottom edge, so the picture's height less the
    // clip height is its first row; anything above it, such as the title, is left out of the
    // count.
    const int contentTop = atStart.pixelsHigh() - static_cast<int>(clipHeight);
    EXPECT_GT(darkPixelsIn(atStart, 0, atStart.pixelsWide(), contentTop, atStart.pixelsHigh()), 0);
    // Columns 2 to 7 must hold no dark pixel; starting at 2 leaves out the window's outermost
    // columns.
    EXPECT_EQ(darkPixelsIn(atStart, 2, 8, contentTop, atStart.pixelsHigh()), 0) << "a margin on the left";

    // A vertical step of -1 moves towards the end of the text, so the offset grows from 0.
    libraries->sendEvent(platform::ui::Event::scrollEvent({200, 200}, 0, -1, libraries));
    EXPECT_GT(scrollView->verticalScrollOffset(), 0) << "the wheel scrolls";

    libraries->sendEvent(platform::ui::Event::keyDown(119, 0, libraries));  // End
    EXPECT_EQ(scrollView->documentVisibleRect().maxY(), text->frame().maxY()) << "End shows the text's end";
    const platform::Bitmap atEnd = picture();
    EXPECT_GT(darkPixelsIn(atEnd, 0, atEnd.pixelsWide(), contentTop, atEnd.pixelsHigh()), 0);
    EXPECT_FALSE(atStart == atEnd) << "the window shows another part of the text";

    libraries->sendEvent(platform::ui::Event::keyDown(115, 0, libraries));  // Home
    EXPECT_EQ(scrollView->verticalScrollOffset(), 0);
}

TEST_F(AboutWindowTest, ThePreferencesAboutTabIsAViewOfItsOwnWithItsOwnLibrariesWindow) {
    // Set before the launch, so the application starts with it in its defaults.
    platform::UserDefaults::standard().set("NotFirstLaunch", Value(true));
    launchWith({{"CFBundleName", Value("Velmar")}});
    chooseFromStatusMenu("aboutSelected:");
    chooseFromStatusMenu("preferencesSelected:");
    auto preferences =
        std::dynamic_pointer_cast<DIPreferencesRaiser>(delegate->statusMenu()->preferencesRaiser)
            ->assembler()
            .resolver()
            .resolve<PreferencesWindowController>()
            ->preferencesViewController;
    auto tab =
        std::dynamic_pointer_cast<AboutViewController>(preferences->aboutTabViewItem->viewController());
    ASSERT_NE(tab, nullptr);
    EXPECT_NE(tab.get(), &about());
    EXPECT_EQ(tab->applicationNameTextField->stringValue(), "Velmar");
    // The tab is wider than the page is laid out for: the page stays in its middle, in the window
    // of its own as in the tab.
    for (AboutViewController* page : {tab.get(), &about()}) {
        // A frame's middle is its x plus half its width, which must be half the page's width: on a
        // page 600 wide, an icon 100 wide sits at 250. Since the tab is checked to be wider than
        // the window's page, one fixed position could not satisfy both.
        const platform::Rect name = page->applicationNameTextField->frame();
        const platform::Rect icon = page->applicationIconImageView->frame();
        const double middle = page->view()->frame().size.width / 2;
        EXPECT_DOUBLE_EQ(name.origin.x + name.size.width / 2, middle);
        EXPECT_DOUBLE_EQ(icon.origin.x + icon.size.width / 2, middle);
    }
    EXPECT_GT(tab->view()->frame().size.width, about().view()->frame().size.width);
    tab->perform("librariesPressed:", nullptr);
    about().perform("librariesPressed:", nullptr);
    // Each About view raised the libraries through its own raiser and container, so the two
    // windows differ, and the first stays visible after the second opens.
    EXPECT_NE(librariesWindowOf(*tab), librariesWindowOf(about()));
    EXPECT_TRUE(librariesWindowOf(*tab)->isVisible());
}

}  // namespace
}  // namespace velmar
