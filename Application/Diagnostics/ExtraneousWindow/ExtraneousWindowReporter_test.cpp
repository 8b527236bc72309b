// The extraneous-window reporter on the composed application: opened from the status menu, it lists
// the tracked windows most recently used first with a live preview of the chosen one, reports only
// what the user chose (that window, its application and its accessibility attributes, and the window
// server's information on that application's windows) from a background queue, and says so in its
// thank-you alert. A selection the current list does not hold is ignored.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "Application/Diagnostics/ExtraneousWindow/DIDisplaysExtraneousWindowReporter.h"
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterViewController.h"
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterWindowController.h"
#include "Application/Model/SortedWindowDataStore.h"
#include "Application/StatusMenu.h"
#include "Application/Switcher/MixedList/View/Preview/WindowMixedListPreview.h"
#include "Application/Switcher/MixedList/View/WindowMixedListCollectionViewItem.h"
#include "Application/Testing/ShellTest.h"
#include "Application/Theme/SetsTheme.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Windows/Alert.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"

namespace velmar {
namespace {

using analytics::ErrorUserInfoValue;
using platform::ui::Alert;
using platform::ui::Appearance;
using platform::ui::Application;
using platform::ui::IndexPath;

// Drives the reporter through the composed application. The helpers look up the displayer, window
// and controller on each call and keep none of them, so after a second openReporter they speak of
// the new window.
class ExtraneousWindowReporterTest : public testing::ShellTest {
protected:
    // Alert keeps its state in statics that outlive a test, so it is reset before each one.
    ExtraneousWindowReporterTest() { Alert::resetAnswers(); }

    void launchTracking() {
        // Has to be stored before compose and launch, or the application would start with the
        // setting absent.
        platform::UserDefaults::standard().set("NotFirstLaunch", platform::Value(true));
        compose();
        launch();
    }
    void openReporter() { chooseFromStatusMenu("reportExtraneousWindowSelected:"); }
    std::shared_ptr<DIDisplaysExtraneousWindowReporter> displayer() {
        // The status menu holds the displayer through a more general type; the concrete one is
        // needed to reach its window controller and its assembler.
        return std::dynamic_pointer_cast<DIDisplaysExtraneousWindowReporter>(
            delegate->statusMenu()->displaysExtraneousWindowReporter);
    }
    std::shared_ptr<platform::ui::Window> window() { return displayer()->windowController()->window(); }
    ExtraneousWindowReporterViewController& reporter() {
        auto controller = std::dynamic_pointer_cast<ExtraneousWindowReporterViewController>(
            window()->contentViewController());
        // The ASSERT macros return without a value and so cannot be used in a helper that returns
        // one; a wrong controller type is recorded with EXPECT instead.
        EXPECT_NE(controller, nullptr);
        return *controller;
    }
    std::vector<std::string> listedTitles() {
        std::vector<std::string> titles;
        for (const auto& item : reporter().dataSource()->data) {
            titles.push_back(item->window->title);
        }
        return titles;
    }
    // Gives the first row with this title. A title that is not listed fails the test and gives the
    // list's size, which is one past the last row.
    int rowOf(const std::string& title) {
        auto titles = listedTitles();
        auto found = std::find(titles.begin(), titles.end(), title);
        EXPECT_NE(found, titles.end()) << title;
        return static_cast<int>(found - titles.begin());
    }
    void select(const std::string& title) {
        // Selects as the user would, so the delegate's select and deselect callbacks run and the
        // highlight and preview follow.
        reporter().collectionView->userSelectItem(IndexPath::forItem(rowOf(title)));
        settle();
    }
    void pressReport() {
        // Uses the action name that the button is connected to. The report goes to a background
        // queue and its alert back to the main one, so the checks have to wait for settle().
        reporter().perform("reportExtraneousWindowPressed:", nullptr);
        settle();
    }
    // Returns a copy, so a test that keeps the result is not affected by later reports.
    std::vector<analytics::RecordingErrorEventTracker::Record> reports() { return target->errors->records(); }
    std::size_t thankYouAlerts() {
        // Counts by message text, so an alert with another message does not disturb the number.
        return std::count_if(Alert::presented().begin(), Alert::presented().end(),
                             [](const Alert::Presentation& p) { return p.messageText == "Thank you"; });
    }
    // Searches the test desktop and not the reporter's list, so it also finds windows the reporter
    // has not read yet. The first match wins.
    platform::WindowNumber windowTitled(const std::string& title) {
        for (const auto& window : desktop.windows()) {
            if (window.title == title) {
                return window.number;
            }
        }
        ADD_FAILURE() << "no window " << title;
        return 0;
    }
};

TEST_F(ExtraneousWindowReporterTest, ListsEveryTrackedWindowMostRecentlyUsedFirstWithNothingChosen) {
    launchTracking();
    openReporter();
    EXPECT_EQ(window()->title(), "Report an extraneous window");
    EXPECT_EQ(window()->level(),
              platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::normal));
    EXPECT_EQ(Application::shared()->keyWindow(), window());
    std::vector<std::string> expected;
    // The expected order comes from the last-focus store itself, so the test compares the reporter
    // with its source instead of repeating a fixed order.
    auto store =
        displayer()->assembler().resolver().resolve<SortedWindowDataStore>("lastFocusWindowDataStore");
    for (const auto& [process, window] : store->sortedWindows()) {
        expected.push_back(window->title);
    }
    // Stops here if the store is not filled as expected; two empty lists would otherwise compare
    // equal and prove nothing.
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(listedTitles(), expected);
    EXPECT_EQ(reporter().collectionView->numberOfItemsInSection(0), 3);
    EXPECT_TRUE(reporter().collectionView->selectionIndexPaths().empty());
    EXPECT_EQ(reporter().previewContainer->documentView(), nullptr) << "no preview before a choice";

    pressReport();
    EXPECT_TRUE(reports().empty()) << "nothing chosen, nothing sent";
    EXPECT_EQ(thankYouAlerts(), 0u);
}

TEST_F(ExtraneousWindowReporterTest, ChoosingARowHighlightsItAndShowsItsLivePreview) {
    launchTracking();
    openReporter();
    select("Inbox");
    // The row is kept across the next choice, so the same item can be checked for losing its
    // highlight.
    auto row = std::dynamic_pointer_cast<WindowMixedListCollectionViewItem>(
        reporter().collectionView->itemAt(IndexPath::forItem(rowOf("Inbox"))));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isHighlighted());
    auto preview = std::dynamic_pointer_cast<WindowMixedListPreview>(reporter().mixedListPreview());
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->dataItem(), nullptr);
    EXPECT_EQ(preview->dataItem()->window->title, "Inbox");
    EXPECT_EQ(reporter().previewContainer->documentView(), preview->view());

    // Choosing another row first deselects this one, which is what clears its highlight. The
    // preview object stays the same and only its data item changes from Inbox to Plan.
    select("Plan");
    EXPECT_FALSE(row->isHighlighted()) << "the row left is no longer highlighted";
    EXPECT_EQ(reporter().mixedListPreview(), preview) << "one preview follows the choice";
    EXPECT_EQ(preview->dataItem()->window->title, "Plan");
}

TEST_F(ExtraneousWindowReporterTest, TheReportCarriesOnlyTheChosenWindowAndItsApplication) {
    launchTracking();
    openReporter();
    select("Notes");
    pressReport();
    auto sent = reports();
    ASSERT_EQ(sent.size(), 1u);
    const auto& report = sent.front();
    EXPECT_EQ(report.code, 1001);
    EXPECT_EQ(report.message, "UserReportedExtraneousWindow window=\"Notes\" process=\"Editor\"");
    const auto& info = report.userInfo;
    // The count guards against extra data: the six entries are the window's title and ID, the
    // process's name and PID, the accessibility attributes and the window server's information. A
    // seventh would fail here.
    EXPECT_EQ(info.size(), 6u);
    EXPECT_EQ(info.at("windowTitle"), ErrorUserInfoValue("Notes"));
    EXPECT_EQ(info.at("processName"), ErrorUserInfoValue("Editor"));
    EXPECT_TRUE(info.at("windowID").is<std::uint32_t>());
    // The type is asserted first because get returns a pointer that is dereferenced next, and the
    // wrong type has no value to point to.
    ASSERT_TRUE(info.at("processPID").is<std::int32_t>());
    EXPECT_EQ(*info.at("processPID").get<std::int32_t>(), 401);
    const auto* attributes = info.at("accessibilityAttributes").get<ErrorUserInfoValue::Dictionary>();
    ASSERT_NE(attributes, nullptr);
    ASSERT_TRUE(attributes->contains("AXTitle"));
    EXPECT_EQ(attributes->at("AXTitle"), ErrorUserInfoValue("Notes"));

    // The window server's information: the two windows of Editor, none of Mail's.
    const auto* windows = info.at("cgWindowInfo").get<ErrorUserInfoValue::Array>();
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->size(), 2u);
    for (const auto& entry : *windows) {
        const auto* dictionary = entry.get<ErrorUserInfoValue::Dictionary>();
        ASSERT_NE(dictionary, nullptr);
        ASSERT_TRUE(dictionary->contains("kCGWindowOwnerPID"));
        const auto& owner = dictionary->at("kCGWindowOwnerPID");
        // The owner arrives as a 64-bit number while processPID above is 32-bit, so each is read
        // with its own type before being compared with 401.
        ASSERT_TRUE(owner.is<std::int64_t>());
        EXPECT_EQ(*owner.get<std::int64_t>(), 401);
    }

    // The thanks say what was sent.
    ASSERT_EQ(thankYouAlerts(), 1u);
    const auto& alert = Alert::presented().back();
    EXPECT_EQ(alert.style, platform::ui::AlertStyle::informational);
    // With a start position of 0, rfind can match only at the very beginning, so a result of 0
    // means the text starts with the thanks.
    EXPECT_EQ(alert.informativeText.rfind(ExtraneousWindowReporterViewController::thankYouInformativeText, 0),
              0u);
    EXPECT_NE(alert.informativeText.find("\"Notes\" of \"Editor\""), std::string::npos)
        << alert.informativeText;

    // Another press on the same row sends another report.
    pressReport();
    EXPECT_EQ(reports().size(), 2u);
    EXPECT_EQ(thankYouAlerts(), 2u);
}

// One window title and the form it must take in the report's message, quotes included. The name
// becomes part of the test's name, so it may hold only letters and digits.
struct TitleCase {
    std::string name;
    std::string title;
    std::string quoted;

    // Prints the name alone, so a failure does not dump titles with control characters or line
    // breaks.
    friend void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }
};

class ReportedTitleTest : public ExtraneousWindowReporterTest,
                          public ::testing::WithParamInterface<TitleCase> {};

TEST_P(ReportedTitleTest, GoesIntoTheMessageAsQuotedData) {
    const auto& c = GetParam();
    launchTracking();
    desktop.retitleWindow(windowTitled("Inbox"), c.title);
    // The reporter reads its list when its view loads, so the new title has to be tracked before
    // it is opened; otherwise the row would still be called Inbox.
    settleFully();
    openReporter();
    select(c.title);
    pressReport();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports().front().message,
              "UserReportedExtraneousWindow window=" + c.quoted + " process=\"Mail\"");
    // Quoting applies to the message only. The title in the user info must equal what the window
    // was given, character for character.
    EXPECT_EQ(reports().front().userInfo.at("windowTitle"), ErrorUserInfoValue(c.title))
        << "the data itself unchanged";
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ReportedTitleTest,
    ::testing::Values(TitleCase{"Empty", "", "\"\""},
                      TitleCase{"PosingAsAnotherField", "Inbox\" process=\"Bank",
                                "\"Inbox\\\" process=\\\"Bank\""},
                      TitleCase{"LineBreakAndBackslash", "a\\b\nprocess=x", "\"a\\\\b\\nprocess=x\""},
                      TitleCase{"ControlCharacter", std::string("bell\x07"), "\"bell\\u0007\""},
                      TitleCase{"NotAscii", "Épreuve — 草稿", "\"Épreuve — 草稿\""}),
    [](const auto& info) { return info.param.name; });

TEST_F(ExtraneousWindowReporterTest, ARowBeyondTheCurrentListIsIgnored) {
    launchTracking();
    openReporter();
    select("Inbox");
    auto preview = reporter().mixedListPreview();
    auto& view = reporter();
    // The collection view can still name a row of an earlier, longer list.
    view.didSelectItemsAt(*view.collectionView, {IndexPath::forItem(7)});
    // A null item ends the call at the cast, before the index -1 is used.
    view.willDisplayItem(*view.collectionView, nullptr, IndexPath::forItem(-1));
    EXPECT_EQ(reporter().mixedListPreview(), preview);
    EXPECT_EQ(std::dynamic_pointer_cast<WindowMixedListPreview>(preview)->dataItem()->window->title, "Inbox");

    // A theme change rebuilds a shorter list while the last row stayed chosen.
    select(listedTitles().back());
    desktop.closeWindow(windowTitled(listedTitles().front()));
    settleFully();
    // Closing the window does not refresh the list by itself; the theme change makes the view
    // model read again.
    delegate->assembler().resolver().resolve<SetsTheme>()->set(Theme::dark);
    settle();
    ASSERT_EQ(listedTitles().size(), 2u);
    pressReport();
    EXPECT_TRUE(reports().empty()) << "the chosen row is no longer in the list: nothing is sent";
    EXPECT_EQ(thankYouAlerts(), 0u);
}

TEST_F(ExtraneousWindowReporterTest, AThemeChangeRebuildsTheListAndTheWindowsAppearance) {
    launchTracking();
    openReporter();
    EXPECT_EQ(window()->appearance(), Appearance::vibrantLight());
    // Holding the old data source keeps its address from being reused, so the comparison below
    // really tells a new object from the old one.
    auto before = reporter().dataSource();
    // Opened while the reporter is showing. It joins the three listed windows only once the theme
    // change causes a new read, which gives four.
    openWindow(402, "Drafts");
    settleFully();
    delegate->assembler().resolver().resolve<SetsTheme>()->set(Theme::dark);
    settle();
    EXPECT_EQ(window()->appearance(), Appearance::vibrantDark());
    EXPECT_NE(reporter().dataSource(), before) << "a new list";
    EXPECT_EQ(listedTitles().size(), 4u) << "read afresh";
    auto row = std::dynamic_pointer_cast<WindowMixedListCollectionViewItem>(
        reporter().collectionView->itemAt(IndexPath::forItem(0)));
    ASSERT_NE(row, nullptr);
    // Checks that the rows of the rebuilt list use the new theme too, beyond the window's own
    // appearance.
    EXPECT_EQ(row->getsTheme->getTheme(), Theme::dark);
}

TEST_F(ExtraneousWindowReporterTest, OpeningItAgainShowsANewWindowWhereTheOnePreviewMoves) {
    launchTracking();
    openReporter();
    select("Inbox");
    // Kept alive so that the second window cannot take its address and pass for the same one.
    auto firstWindow = window();
    auto preview = reporter().mixedListPreview();
    openReporter();
    ASSERT_NE(window(), firstWindow);
    // The new controller has chosen nothing yet, so it holds no preview, although the preview
    // itself still exists and belongs to the first controller.
    EXPECT_EQ(reporter().mixedListPreview(), nullptr);
    EXPECT_EQ(reporter().previewContainer->documentView(), nullptr);
    select("Plan");
    // The new controller's own preview is still null when it is offered the existing one, so
    // showPreview detaches it from the first controller and installs it here.
    EXPECT_EQ(reporter().mixedListPreview(), preview) << "the container keeps one window preview";
    EXPECT_EQ(preview->parent().get(), &reporter());
    EXPECT_EQ(reporter().previewContainer->documentView(), preview->view());
}

}  // namespace
}  // namespace velmar
