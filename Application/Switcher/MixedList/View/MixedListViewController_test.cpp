/*
 * Checks the list view inside a real window on a headless desktop, with a harness supplying the
 * stores, appearance, log and close listener. The fixture wires the controller by hand, shows it
 * in a key window, and offers bind() to connect a view model as a composition would. The tests
 * then press keys, send text commands or show and hide the window, and read the results from the
 * selection, the log and the views. Work queued by the controller is only visible after settle(),
 * so tests call it before looking at previews or levels.
 */
#include "Application/Switcher/MixedList/View/MixedListViewController.h"

#include <gtest/gtest.h>

#include "Application/Switcher/MixedList/View/Preview/WindowMixedListPreview.h"
#include "Application/Switcher/MixedList/View/Testing/SwitcherViewHarness.h"
#include "Platform/Headless/HeadlessTestFixture.h"

namespace velmar {
namespace {

using platform::Rect;
using platform::ui::Event;
using platform::ui::IndexPath;

class ListViewTest : public platform::headless::HeadlessDesktopTest {
protected:
    ListViewTest() {
        // Three windows titled "Window 0" to "Window 2", so selection indexes run from 0 to 2 and
        // a title tells which row was shown.
        for (int i = 0; i < 3; ++i) {
            harness.fakeStore->pairs.emplace_back(testing::process(100 + i, "App " + std::to_string(i)),
                                                  testing::window(100 + i, 10 + i, "Window " + std::to_string(i)));
        }
        StringAttributer standard{harness.appearance, std::make_shared<StandardMatchAttributesGetter>(),
                                  harness.appearance};
        list->mixedListCollectionViewLayout = std::make_shared<MixedListCollectionViewLayout>();
        list->cancelledListener = harness.closeListener;
        list->mixedListCollectionViewDataSourceFactory = MixedListCollectionViewDataSource::Factory{
            {},
            {standard, standard, harness.nsImageStore, harness.appearance},
            {standard, standard, harness.localImageStore, harness.appearance},
            {standard, standard, harness.nsImageStore, harness.appearance},
            harness.cgImageLoader,
            harness.imageLoaderScheduler};
        registry = MixedListPreviewRegistry::make(
            std::make_shared<WindowImageStore>(std::make_shared<RxWindowImageRetriever>(
                                                   std::make_shared<WindowImageRetriever>()),
                                               5.0, harness.imageLoaderScheduler),
            standard, harness.cgImageLoader, harness.imageLoaderScheduler, harness.appearance, harness.log);
        list->mixedListPreviewDataSource = MixedListPreviewDataSource{registry};
        list->itemHighlightedSubject = harness.itemHighlightedSubject;
        list->log = harness.log;
        list->loggingBenchmarker = harness.benchmarker;
        list->getsTheme = harness.appearance;
        list->getsOpacity = opacity;
        list->drillDownInfoBarDataSource = std::make_shared<DrillDownInfoBarDataSource>(harness.nsImageStore);
        list->getsSizeMode = harness.appearance;
        // Comes after the wiring, because the controller needs its services by the time its view
        // loads and appears.
        window = platform::ui::Window::withContentViewController<testing::views::KeyableWindow>(list);
        window->makeKeyAndOrderFront();
        platform::ui::Application::shared()->activate(true);
    }

    // Shows a list the way a composition that wires this view would: the view model's lists feed
    // the data source, their selections the collection view.
    void bind(const std::shared_ptr<MixedListViewModel>& model) {
        list->viewModel = model;
        list->disposeBag.emplace();
        model->mixedListData()
            .subscribe([this](const MixedListViewModel::ListAndSelection& pair) {
                // The new data source is in place before the selection is subscribed to, so an
                // incoming index refers to the rows now shown.
                list->dataSource = list->mixedListCollectionViewDataSourceFactory->make(pair.data);
                list->mixedListCollectionView->setDataSource(list->dataSource);
                pair.selectAction
                    .subscribe([this](const MixedListViewModel::SelectAction& action) {
                        if (auto index = action.index()) {
                            // Clearing first leaves exactly one selected path, which selected()
                            // relies on.
                            list->mixedListCollectionView->deselectAll();
                            list->mixedListCollectionView->userSelectItem(IndexPath::forItem(*index));
                        }
                    })
                    .disposed(*list->disposeBag);
            })
            .disposed(*list->disposeBag);
        model->searchTextChanged("");
        settle();
    }
    // Gives -1 when nothing or more than one row is selected, so such a state cannot pass for a
    // valid index.
    int selected() {
        auto paths = list->mixedListCollectionView->selectionIndexPaths();
        return paths.size() == 1 ? paths.begin()->item : -1;
    }
    // Calls the handler directly, without the application's monitor. An empty result means the key
    // was swallowed; the event is addressed to the list's own window unless another is given.
    std::optional<Event> key(std::uint16_t code, std::shared_ptr<platform::ui::Window> in = nullptr) {
        return list->handleKeyDown(Event::keyDown(code, 0, in ? in : window));
    }

    class Opacity final : public GetsOpacity {
    public:
        // A fixed value that the appearance test expects to find again as the background's alpha.
        double getOpacity() const override { return 0.8; }
    };

    // Declared first, so it is built before the controller and window and destroyed after them,
    // while they still refer to its services.
    testing::views::SwitcherViewHarness harness;
    std::shared_ptr<Opacity> opacity = std::make_shared<Opacity>();
    std::shared_ptr<MixedListViewController> list = std::make_shared<MixedListViewController>();
    std::shared_ptr<MixedListPreviewRegistry> registry;
    std::shared_ptr<platform::ui::Window> window;
};

// Covers the acceptance rule from three sides: which key it is, whose window it is for, and
// whether that window is visible.
TEST_F(ListViewTest, ItsKeysActOnlyOnItsOwnShownWindow) {
    bind(harness.makeViewModel(SwitcherType::cycle(CycleDirection::next), InitialAction::none));
    ASSERT_EQ(selected(), 0);
    struct Case {
        std::uint16_t code;
        bool taken;
        int selection;
    };
    // Cycle lists hide the search field, so left and right move too.
    for (const Case& c : {Case{125, true, 1}, Case{124, true, 2}, Case{126, true, 1}, Case{123, true, 0}, Case{0, false, 0}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(!key(c.code).has_value(), c.taken);
        EXPECT_EQ(selected(), c.selection);
    }
    auto other = std::make_shared<platform::ui::Window>(Rect(0, 0, 100, 100), platform::ui::Window::defaultStyle());
    EXPECT_TRUE(key(125, other).has_value()) << "another window keeps its arrows";
    // The window is still ordered in here, so this exercises the alpha condition by itself.
    window->setAlphaValue(0);
    EXPECT_TRUE(key(125).has_value()) << "a hidden list keeps nothing";
    // Still row 0, so neither of the two refused keys moved the selection on its way through.
    EXPECT_EQ(selected(), 0);
}

// A panel shows its search field, so left and right come back unhandled, in contrast to the cycle
// list above.
TEST_F(ListViewTest, LeftAndRightBelongToTheSearchFieldWhileItIsShownAndKey50DrillsDownAndBack) {
    bind(harness.makeViewModel(SwitcherType::panel(), InitialAction::none));
    EXPECT_TRUE(key(124).has_value());
    EXPECT_TRUE(key(123).has_value());
    EXPECT_EQ(key(50), std::nullopt);
    settle();
    EXPECT_FALSE(list->viewModel->level().isRoot());
    // The same key now takes the other branch, because the level is no longer the root.
    EXPECT_EQ(key(50), std::nullopt);
    settle();
    EXPECT_TRUE(list->viewModel->level().isRoot());
}

// The return values matter as much as the effects: true stops the field from acting, false lets it
// carry on.
TEST_F(ListViewTest, SearchFieldCommands) {
    bind(harness.makeViewModel(SwitcherType::panel(), InitialAction::none));
    platform::ui::TextView editor;
    auto& field = *list->searchTextField;
    EXPECT_TRUE(list->controlDoCommandBySelector(field, editor, "moveDown:"));
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(list->controlDoCommandBySelector(field, editor, "moveUp:"));
    EXPECT_EQ(selected(), 0);
    EXPECT_FALSE(list->controlDoCommandBySelector(field, editor, "deleteBackward:")) << "the field still deletes";
    EXPECT_FALSE(list->controlDoCommandBySelector(field, editor, "selectAll:"));
    EXPECT_TRUE(list->controlDoCommandBySelector(field, editor, "cancelOperation:"));
    // Exactly one call, with the argument false that the cancel branch passes.
    EXPECT_EQ(harness.closeListener->calls, std::vector<bool>{false});
    // Without a view model, Return takes the logging branch; it is still reported as handled.
    list->viewModel.reset();
    EXPECT_TRUE(list->controlDoCommandBySelector(field, editor, "insertNewline:"));
    EXPECT_TRUE(harness.log->containsFrom("showSelectedItem(control:)", "viewModel is nil"));
}

TEST_F(ListViewTest, PreviewsEmbedOneControllerPerKindAndAnEmptyListOnlyLogsTheFirstLine) {
    list->previewEnabled = true;
    // An empty list makes index 0 out of range (0 >= 0), so showPreview returns between its two
    // log lines.
    list->dataSource = list->mixedListCollectionViewDataSourceFactory->make(MixedListData{});
    // Removes lines logged during setup, so the checks below see only this call.
    harness.log->clear();
    list->showPreview(IndexPath::forItem(0));
    settle();
    EXPECT_TRUE(harness.log->contains(logging::Level::info, "showSwitcherTimer pre showPreview(forItemAtIndexPath:)"));
    EXPECT_FALSE(harness.log->contains(logging::Level::info, "showSwitcherTimer post showPreview(forItemAtIndexPath:)"));

    // With previews enabled, the initial selection of row 0 travels through didSelectItemsAt and
    // the main queue until a controller is embedded.
    bind(harness.makeViewModel(SwitcherType::panel(), InitialAction::none));
    settle();
    auto first = list->mixedListPreview;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list->previewContainer->documentView(), first->view());
    key(125);
    settle();
    EXPECT_EQ(list->mixedListPreview, first) << "the next window row reuses the embedded controller";
    auto preview = std::dynamic_pointer_cast<WindowMixedListPreview>(first);
    ASSERT_NE(preview, nullptr);
    // Together with the pointer check above, this shows that the one controller was given the
    // second row's item.
    EXPECT_EQ(preview->dataItem()->window->title, "Window 1");
}

TEST_F(ListViewTest, AppearingAppliesThemeOpacityAndSizeAndDisappearingDropsTheSwitcher) {
    harness.appearance->theme = Theme::dark;
    harness.appearance->sizeMode = SizeMode::relative(0.5, 0.5);
    // The fixture has already shown the window, so it is hidden and shown again to make
    // viewWillAppear read the changed settings.
    window->orderOut();
    window->makeKeyAndOrderFront();
    EXPECT_EQ(list->visualEffectView->material(), platform::ui::VisualEffectMaterial::ultraDark);
    EXPECT_EQ(list->backgroundView->alphaValue(), 0.8);
    // Both size modes use four constraints, so the count alone does not tell them apart; the
    // corner radius of 5 belongs to the relative mode.
    ASSERT_EQ(list->sizeModeConstraints().size(), 4u);
    EXPECT_EQ(list->containerView->layer()->cornerRadius(), 5);
    ASSERT_NE(list->rootViewWidthConstraint, nullptr);
    EXPECT_EQ(list->rootViewWidthConstraint->constant(), 1440);
    auto constraints = list->sizeModeConstraints();
    // Only the height scale changes, from 0.5 to 0.6, which is enough for the modes to be unequal.
    harness.appearance->sizeMode = SizeMode::relative(0.5, 0.6);
    list->updateSizeModeIfNeeded();
    EXPECT_NE(list->sizeModeConstraints(), constraints);
    constraints = list->sizeModeConstraints();
    list->updateSizeModeIfNeeded();
    // The vectors hold shared pointers and compare by identity, so a needless rebuild would fail
    // here even with the same numbers.
    EXPECT_EQ(list->sizeModeConstraints(), constraints) << "an equal mode leaves them";

    bind(harness.makeViewModel(SwitcherType::panel(), InitialAction::none));
    window->orderOut();
    EXPECT_EQ(list->viewModel, nullptr);
    // The data source is replaced by an empty one, not removed, so the collection view still has a
    // source to ask.
    ASSERT_NE(list->dataSource, nullptr);
    EXPECT_TRUE(list->dataSource->mixedListData().data.empty());
    EXPECT_EQ(list->mixedListPreview, nullptr);
}

}  // namespace
}  // namespace velmar
