/*
 * Builds the tree of assemblies in the constructor, sets its services going in start(), and reads
 * the switcher's state back through the same resolver. The switcher's window and view live in a
 * second assembler, held by the action that opens the switcher. The query methods therefore go
 * from the configurator through its action factories to that action, and give an empty answer
 * while the second assembler does not exist.
 */
#include "Application/Testing/SwitcherHarness.h"

#include <vector>

#include "Application/Model/ActiveApplicationChangeLastFocusController.h"
#include "Application/Model/WindowDataStoreController.h"
#include "Application/Switcher/Hotkey/HotkeyConfigurator.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/SwitcherPanelHotkeyActionFactory.h"
#include "Application/Switcher/MixedList/DI/ShowMixedListSwitcherAction.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveCollectionViewDataSource.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"
#include "Application/Testing/HarnessServicesAssembly.h"
#include "Application/Testing/SwitcherTestAssembly.h"
#include "Application/Testing/WindowTrackingTestAssembly.h"
#include "Frameworks/Hotkey/ComHestovarVelmarHotkeyClientAssembly.h"
#include "Frameworks/Hotkey/ComHestovarVelmarHotkeyServerAssembly.h"
#include "Frameworks/Hotkey/EventTap/EventTapInstaller.h"
#include "Frameworks/Hotkey/EventTap/HotkeyEventChannel.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Support/DI/Container.h"
#include "Support/DI/Resolver.h"

namespace velmar::testing {

// The logger, tracker and starter are made before the assembler because HarnessServicesAssembly
// takes these same objects. What the composed services log or track can then be read from the
// harness's members.
SwitcherHarness::SwitcherHarness(logging::Level logLevel)
    : log(std::make_shared<logging::RecordingLogger>(logLevel)),
      analytics(std::make_shared<analytics::RecordingAnalyticsEventTracker>()),
      starter(std::make_shared<TestWindowTrackerStarter>()) {
    assembler_ = std::make_unique<di::Assembler>(std::vector<std::shared_ptr<di::Assembly>>{
        std::make_shared<WindowTrackingTestAssembly>(),
        std::make_shared<hotkey::ComHestovarVelmarHotkeyServerAssembly>(),
        std::make_shared<hotkey::ComHestovarVelmarHotkeyClientAssembly>(),
        std::make_shared<SwitcherTestAssembly>(),
        std::make_shared<HarnessServicesAssembly>(log, analytics, starter)});
    auto& r = resolver();
    // Resolved here, not in start(), so a test can prepare them before anything runs, for example
    // by filling the hotkey store.
    lastFocusWindowDataStore = r.resolve<LastFocusWindowDataStore>();
    cycleActiveTracker = r.resolve<CycleActiveTracker>();
    hotkeyStore = r.resolve<hotkey::HotkeyStore>();
}

SwitcherHarness::~SwitcherHarness() {
    // As the application delegate ends its composition: the switcher's actions keep containers of
    // this tree.
    assembler_->container()->tearDown();
}

void SwitcherHarness::start() {
    auto& r = resolver();
    // Set first, so the timeout is in place before the controllers below begin their work.
    platform::ax::setMessagingTimeout(platform::ax::createSystemWide(), 0.1f);
    auto controller = r.resolve<WindowDataStoreController>();
    controller->start();
    controller->observeSpaceChanges();
    controller->observeTerminations();
    controller->observeIconChanges();
    r.resolve<ActiveApplicationChangeLastFocusController>()->start();
    r.resolve<hotkey::EventTapInstaller>()->install();
    auto channel = r.resolve<hotkey::HotkeyEventChannel>();
    // Both receivers are started before dispatchAll(), so neither end is still idle when it runs.
    channel->startServerReceiver();
    channel->startClientReceiver();
    channel->dispatchAll();
    // Completion may come after start() has returned, so a test lets the dispatch layer run before
    // it relies on configured. The callback captures this; the subscription is kept in the
    // harness's own bag and so ends with it.
    r.resolve<HotkeyConfigurator>()->configure().subscribe([this] { configured = true; }).disposed(disposeBag_);
}

std::shared_ptr<MixedListWindowController> SwitcherHarness::windowController() const {
    auto configurator = resolver().resolve<HotkeyConfigurator>();
    // The cast gives null if the action is of another type, and the assembler is null until the
    // action has made one. Both cases return null below, so callers must check the result.
    auto opening = std::dynamic_pointer_cast<ShowMixedListSwitcherAction>(
        configurator->switcherPanelHotkeyActionFactory->showSwitcherHotkeyActionFactory->showWindowSwitcherAction);
    if (!opening || !opening->immersiveSwitcherAssembler()) {
        return nullptr;
    }
    return opening->immersiveSwitcherAssembler()->resolver().resolve<MixedListWindowController>();
}

std::vector<std::string> SwitcherHarness::shownTitles() const {
    std::vector<std::string> titles;
    auto configurator = resolver().resolve<HotkeyConfigurator>();
    auto opening = std::dynamic_pointer_cast<ShowMixedListSwitcherAction>(
        configurator->switcherPanelHotkeyActionFactory->showSwitcherHotkeyActionFactory->showWindowSwitcherAction);
    if (!opening || !opening->immersiveSwitcherAssembler()) {
        return titles;
    }
    // Resolved from the switcher's own assembler, not from the harness's resolver, to reach the
    // view controller that belongs to the opened switcher.
    auto viewController = opening->immersiveSwitcherAssembler()->resolver().resolve<ImmersiveViewController>();
    // A view controller without a data source leaves the list empty, the same result as before the
    // first press.
    if (auto dataSource = viewController->dataSource()) {
        for (const auto& item : dataSource->mixedListData().data) {
            titles.push_back(item->title());
        }
    }
    return titles;
}

bool SwitcherHarness::switcherShown() const {
    auto controller = windowController();
    auto window = controller ? controller->window() : nullptr;
    // Visibility alone is not enough: a window that is ordered in but has an alpha of 0 counts as
    // not shown, while one at 0.5 counts as shown. A missing controller or window gives false.
    return window && window->isVisible() && window->alphaValue() > 0;
}

}  // namespace velmar::testing
