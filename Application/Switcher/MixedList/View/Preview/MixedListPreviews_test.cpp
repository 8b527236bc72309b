/*
 * Runs the previews through the data source and a real registry, with time and threads under the
 * test's control. Window pictures come from a map through the image store and arrive when the
 * deterministic dispatch runs. Icon renders wait in a manual scheduler until the test releases
 * them, newest first. A test therefore sets an item, checks what shows at once, then lets the work
 * run and checks the image layer again.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Application/Switcher/MixedList/View/Preview/InstalledApplicationMixedListPreview.h"
#include "Application/Switcher/MixedList/View/Preview/MixedListPreviewDataSource.h"
#include "Application/Switcher/MixedList/View/Preview/TabMixedListPreview.h"
#include "Application/Switcher/MixedList/View/Preview/WindowMixedListPreview.h"
#include "Application/Switcher/MixedList/View/Testing/SwitcherViewHarness.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

// Pictures of windows as a test sets them.
class SetPictures final : public WindowImageRetriever {
public:
    // A window without an entry has no picture; a changed entry is seen at the next capture.
    std::optional<platform::Bitmap> captureImage(WindowID windowID) override {
        auto found = pictures.find(windowID);
        return found == pictures.end() ? std::nullopt : std::optional<platform::Bitmap>(found->second);
    }
    std::map<WindowID, platform::Bitmap> pictures;
};

// An item of no kind the previews know.
class OtherItem final : public MixedListDataItem {
public:
    std::string title() const override { return "other"; }
    SearchableAttributes searchableAttributes() const override { return {}; }
    double weight() const override { return 1; }
    double bonus() const override { return 0; }
};

// Runs what was scheduled when and in the order the test says.
class ManualScheduler final : public rx::Scheduler {
public:
    // The waiting action and the returned disposable share one object, so a load can be disposed
    // of while its action is still in the list.
    rx::Disposable schedule(Action action) override {
        auto scheduled = rx::detail::ScheduledAction::make(std::move(action));
        pending.push_back(scheduled);
        return rx::Disposable(scheduled);
    }
    // The time is ignored: a delayed action waits for the test like the others.
    rx::Disposable scheduleAt(dispatch::TimePoint, Action action) override { return schedule(std::move(action)); }
    void runLastFirst() {
        // The list is taken out first, so an action that schedules another does not change the
        // vector being walked; the new one waits for the next call.
        auto actions = std::move(pending);
        pending.clear();
        for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
            (*it)->run();
        }
        // Finished renders still have to hop to the main scheduler. This runs those hops, so the
        // layer is up to date on return.
        dispatch::runUntilIdle();
    }
    std::vector<std::shared_ptr<rx::detail::ScheduledAction>> pending;
};

class PreviewTest : public ::testing::Test {
protected:
    PreviewTest() {
        // Only the icon previews get the manual scheduler; window pictures run on the store's own
        // queue.
        registry = MixedListPreviewRegistry::make(images, attributer, std::make_shared<CGImageLoader>(), scheduler,
                                                  appearance, std::make_shared<logging::RecordingLogger>());
        dataSource = MixedListPreviewDataSource{registry};
    }

    static std::shared_ptr<const WindowMixedListDataItem> windowItem(WindowID id, std::string title) {
        return std::make_shared<WindowMixedListDataItem>(testing::process(1, "Mail"), testing::window(1, id, std::move(title)));
    }
    // Tabs made here differ only in title and icon colour, so the colour tells which tab's render
    // reached the layer.
    static std::shared_ptr<const TabMixedListDataItem> tabItem(std::uint32_t iconColour, std::string title) {
        Process owner = testing::process(2, "Browser");
        owner.icon = platform::Bitmap(16, 16, iconColour);
        return std::make_shared<TabMixedListDataItem>(owner, testing::window(2, 20, "Page"), testing::tab(2, 20, std::move(title)));
    }
    // Gives nothing while the layer is empty. The view must be loaded, which the registry has
    // done.
    std::optional<platform::Bitmap> contents(const MixedListPreview& preview) {
        return preview.imageLayer->layer()->contents();
    }

    // Declared first, so it is in place before the store's queue is made and is destroyed after
    // the other members.
    dispatch::DeterministicScope deterministic;
    // Shared by the attributer and the previews, so one change of its theme reaches both at the
    // next item.
    std::shared_ptr<testing::views::FixedAppearance> appearance = std::make_shared<testing::views::FixedAppearance>();
    StringAttributer attributer{appearance, std::make_shared<StandardMatchAttributesGetter>(),
                                appearance};
    std::shared_ptr<SetPictures> pictures = std::make_shared<SetPictures>();
    // The 5.0 is the refresh interval in seconds that the window test steps over.
    std::shared_ptr<WindowImageStore> images = std::make_shared<WindowImageStore>(
        std::make_shared<RxWindowImageRetriever>(pictures), 5.0, rx::SerialDispatchQueueScheduler::make("images"));
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<MixedListPreviewRegistry> registry;
    MixedListPreviewDataSource dataSource;
};

TEST_F(PreviewTest, TheRegistryHandsOutItsOnePreviewPerExactClass) {
    auto tab = registry->preview<TabMixedListPreview>();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(registry->preview<TabMixedListPreview>(), tab);
    // Each stored preview is a MixedListPreview, yet none is filed under that class.
    EXPECT_EQ(registry->preview<MixedListPreview>(), nullptr) << "the base class is not a key";
    EXPECT_EQ(registry->previews().size(), 3u);
    EXPECT_TRUE(tab->titleTextField) << "views are loaded when the registry is made";
}

TEST_F(PreviewTest, EachKindOfItemGetsItsPreviewAndOtherKindsNone) {
    InstalledApplication calculator{"file:///Applications/Calculator.app/", "Calculator"};
    // Comparing the pointers shows that the data source hands out the registered object and not a
    // new one.
    EXPECT_EQ(dataSource.preview(windowItem(10, "Inbox")), registry->preview<WindowMixedListPreview>());
    EXPECT_EQ(dataSource.preview(std::make_shared<InstalledApplicationMixedListDataItem>(calculator)),
              registry->preview<InstalledApplicationMixedListPreview>());
    EXPECT_EQ(dataSource.preview(tabItem(0xFF00FF00u, "Docs")), registry->preview<TabMixedListPreview>());
    auto other = std::make_shared<OtherItem>();
    EXPECT_EQ(dataSource.preview(other), nullptr);
    // A null item matches no kind and must not stop the program.
    EXPECT_EQ(dataSource.preview(nullptr), nullptr);
}

TEST_F(PreviewTest, TheWindowPreviewClearsForAnotherWindowAndKeepsThePictureForTheSameOne) {
    // The two windows get different colours, so the fill colour shows whose picture is in the
    // layer.
    pictures->pictures.insert_or_assign(10, platform::Bitmap(40, 30, 0xFF00AA00u));
    pictures->pictures.insert_or_assign(11, platform::Bitmap(40, 30, 0xFF0000AAu));
    auto preview = std::dynamic_pointer_cast<WindowMixedListPreview>(dataSource.preview(windowItem(10, "Inbox")));
    // The capture and its delivery are queued work; the layer gets its picture only once this has
    // run.
    dispatch::runUntilIdle();
    ASSERT_TRUE(contents(*preview));
    EXPECT_EQ(contents(*preview)->fillColor(), 0xFF00AA00u);
    EXPECT_EQ(preview->titleTextField->stringValue(), "Inbox");
    EXPECT_EQ(preview->subTextField->stringValue(), "Mail");
    EXPECT_EQ(preview->titleTextField->textColor(), platform::Color::black());

    // Nothing is run after this call, so a picture seen now can only be the one from before.
    dataSource.preview(windowItem(10, "Inbox (2)"));
    EXPECT_TRUE(contents(*preview)) << "the same window keeps its picture while it reloads";
    EXPECT_EQ(preview->titleTextField->stringValue(), "Inbox (2)");

    // The theme is read anew for each item, so changing it before the next item is enough.
    appearance->theme = Theme::dark;
    dataSource.preview(windowItem(11, "Draft"));
    EXPECT_FALSE(contents(*preview)) << "another window clears the picture at once";
    EXPECT_EQ(preview->subTextField->textColor(), platform::Color::white());
    dispatch::runUntilIdle();
    EXPECT_EQ(contents(*preview)->fillColor(), 0xFF0000AAu);

    // While the preview follows the window, its picture refreshes with the store's interval.
    pictures->pictures.insert_or_assign(11, platform::Bitmap(40, 30, 0xFF0000ABu));
    // 5.5 seconds is past the 5.0 second interval, so a refresh falls due and captures the new
    // colour.
    dispatch::advance(dispatch::seconds(5.5));
    EXPECT_EQ(contents(*preview)->fillColor(), 0xFF0000ABu);

    // Ends the subscription but leaves the layer alone, so the last colour delivered, 0xFF0000ABu,
    // must still be there after another interval.
    preview->clearPreview();
    pictures->pictures.insert_or_assign(11, platform::Bitmap(40, 30, 0xFF0000ACu));
    dispatch::advance(dispatch::seconds(5.5));
    EXPECT_EQ(contents(*preview)->fillColor(), 0xFF0000ABu) << "the picture subscription ended";
}

TEST_F(PreviewTest, AnEarlierTabsIconCannotLandAfterTheCurrentOne) {
    auto preview = registry->preview<TabMixedListPreview>();
    // Set before the items, because the bounds are read when a load starts. The 16 by 16 icon is
    // then rendered 40 pixels wide, as checked below.
    preview->imageLayer->setFrameSize({40, 40});
    // Both renders wait in the scheduler. The second item replaces the dispose bag, which ends the
    // first load before either has run.
    dataSource.preview(tabItem(0xFFAA0000u, "First"));
    dataSource.preview(tabItem(0xFF00AA00u, "Second"));
    // The second render finishes first, the first one after it.
    scheduler->runLastFirst();
    ASSERT_TRUE(contents(*preview));
    EXPECT_EQ(contents(*preview)->fillColor(), 0xFF00AA00u);
    EXPECT_EQ(contents(*preview)->pixelsWide(), 40) << "rendered at the view's size in points";
    EXPECT_EQ(preview->titleTextField->stringValue(), "Second");
}

TEST_F(PreviewTest, TheApplicationPreviewShowsNameAndPathAndNoIconWithoutAFile) {
    auto preview = registry->preview<InstalledApplicationMixedListPreview>();
    // Puts an old picture in the layer, so finding it empty later proves that the load cleared it.
    preview->imageLayer->layer()->setContents(platform::Bitmap(2, 2));
    InstalledApplication calculator{"file:///Applications/Calculator.app/", "Calculator"};
    // The matching range starts at index 0 of the name, the index whose underline is checked
    // below.
    dataSource.preview(std::make_shared<InstalledApplicationMixedListDataItem>(calculator, IndexRanges{{0, 4}}));
    scheduler->runLastFirst();
    EXPECT_FALSE(contents(*preview)) << "no icon file empties the icon";
    EXPECT_EQ(preview->titleTextField->stringValue(), "Calculator");
    EXPECT_TRUE(preview->titleTextField->attributedStringValue().attributesAtIndex(0).underlineStyle.has_value());
    EXPECT_EQ(preview->subTextField->stringValue(), "/Applications/Calculator.app");
    // The path is set as plain text, so matches in the name leave it without an underline.
    EXPECT_FALSE(preview->subTextField->attributedStringValue().attributesAtIndex(0).underlineStyle.has_value());
}

}  // namespace
}  // namespace velmar
