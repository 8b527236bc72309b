#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Search/MixedListEditDistanceSortedSearcher.h"
#include "Application/Search/MixedListOrlundFuzzySearcher.h"
#include "Application/Search/SwitchableEntitySearcher.h"
#include "Application/Switcher/Hotkey/Cycle/CycleLifecycleManagerOptionalWrapper.h"
#include "Application/Switcher/Hotkey/Cycle/MixedListCycleLifecycleManager.h"
#include "Application/Switcher/MixedList/DI/ShowMixedListSwitcherAction.h"
#include "Application/Switcher/MixedList/MixedListSwitcherShouldCloseListener.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"
#include "Application/Switcher/MixedList/View/MixedListOpener.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Application/Switcher/MixedList/View/SwitcherView.h"
#include "Application/Switcher/MixedList/View/WindowSwitcherWindow.h"
#include "Application/Switcher/MixedList/View/WindowSwitcherWindowTextView.h"
#include "Application/Testing/SwitcherHarness.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Headless/Scene.h"
#include "Platform/UI/CollectionViews/CollectionView.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/Application.h"

namespace velmar {
namespace {

using hotkey::SwitcherViewTypeName;

class SwitcherAssembliesTest : public platform::headless::HeadlessDesktopTest {
protected:
    SwitcherAssembliesTest() {
        platform::UserDefaults::resetStandardForTesting(std::nullopt);
        platform::headless::Scene::parse(R"({"applications": [
            {"name": "Editor", "windows": [{"title": "Notes"}, {"title": "Plan"}]},
            {"name": "Velmar", "bundleIdentifier": "com.hestovar.velmar", "current": true}]})")
            .applyTo(desktop);
        platform::ui::Application::reset();
        switcher = std::make_unique<testing::SwitcherHarness>();
        switcher->start();
        settle();
        action = switcher->resolver().resolve<ShowMixedListSwitcherAction>();
        desktop.pressModifiers(platform::events::maskCommand);  // cycles stay open
        settle();
    }
    ~SwitcherAssembliesTest() override {
        action.reset();
        switcher.reset();
        platform::UserDefaults::resetStandardForTesting(std::nullopt);
    }

    void open(SwitcherType type) {
        const ItemTypes windows{ItemType::window};
        action->performAction(platform::events::maskCommand, 48,
                              type.isPanel() ? InitialAction::none : InitialAction::nextWindow, type, windows, {},
                              windows, {}, windows, {}, PreviewViewEnabledConfiguration(),
                              std::make_shared<StaticGetsInitialViewType>(type.isPanel() ? SwitcherViewTypeName::panel
                                                                                         : SwitcherViewTypeName::cycle));
        settle();
    }
    di::Resolver& current() { return action->immersiveSwitcherAssembler()->resolver(); }
    // Whether this action's switcher window is on screen and opaque.
    bool shown() {
        auto window = current().resolve<MixedListWindowController>()->window();
        return window && window->isVisible() && window->alphaValue() > 0;
    }

    std::unique_ptr<testing::SwitcherHarness> switcher;
    std::shared_ptr<ShowMixedListSwitcherAction> action;
};

TEST_F(SwitcherAssembliesTest, EveryPressGetsItsOwnObjectsAroundOneSharedWindowAndView) {
    std::vector<bool> shownWhenAnnounced;
    switcher->resolver().resolve<SwitcherOpenSubject>()->publishSubject.asObservable().subscribe(
        [&](const SwitcherOpenSubject::Options&) { shownWhenAnnounced.push_back(shown()); });

    open(SwitcherType::cycle(CycleDirection::next));
    auto firstModel = current().resolve<MixedListViewModel>();
    auto firstManager = current().resolve<CycleLifecycleManager>();
    auto firstListener = current().resolve<HotkeyReleaseListener>();
    auto controller = current().resolve<MixedListWindowController>();
    auto viewController = current().resolve<ImmersiveViewController>();
    EXPECT_EQ(current().resolve<CycleLifecycleManager>(), firstManager);
    EXPECT_EQ(std::dynamic_pointer_cast<MixedListCycleLifecycleManager>(firstManager)->hotkeyReleaseListener(),
              firstListener);
    EXPECT_EQ(switcher->resolver().resolve<CycleLifecycleManagerOptionalWrapper>()->cycleLifecycleManager.load().lock(),
              firstManager);
    EXPECT_EQ(viewController->viewModel, firstModel);
    EXPECT_FALSE(firstModel->showsSearch());
    EXPECT_TRUE(switcher->cycleActiveTracker->cycleActive);
    EXPECT_TRUE(shown());

    // The view, the window's content and the close listeners are one each.
    EXPECT_EQ(std::dynamic_pointer_cast<ImmersiveViewController>(current().resolve<SwitcherView>()), viewController);
    EXPECT_EQ(controller->window()->contentViewController(), viewController);
    auto closeListener = current().resolve<MixedListSwitcherShouldCloseListener>();
    EXPECT_EQ(current().resolve<SwitcherShouldCloseListener>(), closeListener);
    EXPECT_EQ(closeListener->windowController.lock(), controller);

    std::weak_ptr<MixedListViewModel> weakFirst = firstModel;
    std::weak_ptr<CycleLifecycleManager> weakManager = firstManager;
    std::weak_ptr<HotkeyReleaseListener> weakListener = firstListener;
    firstModel.reset();
    firstManager.reset();
    firstListener.reset();

    open(SwitcherType::panel());
    EXPECT_TRUE(weakFirst.expired()) << "the previous switcher's objects go with its container";
    EXPECT_TRUE(weakManager.expired());
    EXPECT_TRUE(weakListener.expired());
    EXPECT_TRUE(switcher->resolver().resolve<CycleLifecycleManagerOptionalWrapper>()->cycleLifecycleManager.load().expired());
    auto secondModel = current().resolve<MixedListViewModel>();
    EXPECT_TRUE(secondModel->showsSearch());
    EXPECT_EQ(current().resolve<MixedListWindowController>(), controller);
    EXPECT_EQ(current().resolve<ImmersiveViewController>(), viewController);
    EXPECT_EQ(viewController->viewModel, secondModel);
    EXPECT_EQ(controller->discoversIfSearching.lock(), secondModel);
    EXPECT_EQ(controller->switcherType, SwitcherType::panel());
    // Announced once per press; the first switcher before its window was shown (the second one
    // reuses the window the cycle still shows).
    ASSERT_EQ(shownWhenAnnounced.size(), 2u);
    EXPECT_FALSE(shownWhenAnnounced[0]);
}

TEST_F(SwitcherAssembliesTest, TheSwitcherWindowKeepsItsOneFieldEditorAndTakesTheListAsFirstResponder) {
    open(SwitcherType::panel());
    auto window = std::dynamic_pointer_cast<WindowSwitcherWindow>(current().resolve<MixedListWindowController>()->window());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->canBecomeKeyWindow());
    EXPECT_TRUE(window->canBecomeMainWindow());
    auto viewController = current().resolve<ImmersiveViewController>();
    auto editor = window->fieldEditor(true, nullptr);
    EXPECT_EQ(editor, window->textView());
    EXPECT_EQ(window->fieldEditor(false, viewController->searchTextField.lock()), editor);

    // The search field's editor never resigns; the list still counts as first responder.
    ASSERT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(window->makeFirstResponder(viewController->mixedListCollectionView.lock()));
}

// Beside the edit-distance searcher that the switcher uses, each switcher's container holds a fuzzy
// searcher over the same kinds of items; it is not the switcher's searcher, but it works when asked.
TEST_F(SwitcherAssembliesTest, EachSwitcherAlsoHoldsAWorkingFuzzySearcherThatItDoesNotUse) {
    open(SwitcherType::panel());
    auto fuzzy = current().resolve<MixedListOrlundFuzzySearcher>();
    ASSERT_NE(fuzzy, nullptr);
    EXPECT_EQ(current().resolve<MixedListOrlundFuzzySearcher>(), fuzzy) << "one per switcher";
    EXPECT_EQ(fuzzy->types, ItemTypes{ItemType::window});
    EXPECT_EQ(fuzzy->searcher, nullptr) << "nothing loaded until asked";
    EXPECT_NE(std::dynamic_pointer_cast<MixedListEditDistanceSortedSearcher>(current().resolve<ReactiveSearcher>()),
              nullptr);
    EXPECT_EQ(current().resolve<MixedListViewModel>()->searcher()->searcher, current().resolve<ReactiveSearcher>());

    SwitchableEntitySearcher searcher(fuzzy);
    searcher.searcher->loadData();
    std::vector<std::string> titles;
    searcher.searcher->results().subscribe([&](const SearchResults& results) {
        for (const auto& item : searcher.mixedListDataItems(results)) {
            titles.push_back(item->title());
        }
    });
    searcher.searcher->search("plan");
    settle();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "Plan");

    // A second switcher gets a fuzzy searcher of its own.
    open(SwitcherType::panel());
    EXPECT_NE(current().resolve<MixedListOrlundFuzzySearcher>(), fuzzy);
}

// The list-style view's opener is registered with every switcher; it resolves where a composition
// provides the list view, and then holds the switcher's shared window controller and retrievers.
TEST_F(SwitcherAssembliesTest, TheListViewOpenerResolvesWhereTheListViewIsProvided) {
    open(SwitcherType::panel());
    auto composition = di::Container::create(action->immersiveSwitcherAssembler()->container());
    auto listView = std::make_shared<MixedListViewController>();
    composition->registerService<MixedListViewController>([listView](di::Resolver&) { return listView; });

    auto opener = composition->resolve<MixedListOpener>();
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->viewController, listView);
    EXPECT_EQ(opener->windowController, current().resolve<MixedListWindowController>());
    EXPECT_EQ(opener->activeApplicationRetriever, current().resolve<ActiveApplicationRetriever>());
    EXPECT_NE(opener->screenRetriever, nullptr);
    EXPECT_NE(opener->tabsUpdateRequestObserver, nullptr);
    EXPECT_NE(opener->log, nullptr);
    EXPECT_FALSE(action->immersiveSwitcherAssembler()->container()->hasRegistration<MixedListViewController>())
        << "the switcher itself shows the immersive view only";
}

}  // namespace
}  // namespace velmar
