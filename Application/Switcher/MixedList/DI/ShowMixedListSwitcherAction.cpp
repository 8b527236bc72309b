#include "Application/Switcher/MixedList/DI/ShowMixedListSwitcherAction.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Application/Switcher/Hotkey/Cycle/CycleLifecycleManagerOptionalWrapper.h"
#include "Application/Switcher/Hotkey/Cycle/HotkeyReleaseListener.h"
#include "Application/Switcher/Hotkey/Cycle/MixedListCycleLifecycleManager.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/ShowSwitcherHotkeyAction.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveOpener.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"
#include "Application/Switcher/MixedList/View/MixedListViewModel.h"
#include "Application/Switcher/MixedList/View/MixedListWindowController.h"

namespace velmar {

namespace {

constexpr std::string_view kFunction =
    "performAction(forHotkeyWithFlags:keycode:initialAction:switcherType:searchTypes:searchFilters:rootTypes:"
    "rootFilters:drillDownTypes:drillDownFilters:previewViewEnabledConfiguration:getsInitialViewType:)";

std::string caseName(ItemType type) {
    switch (type) {
        case ItemType::window:
            return "window";
        case ItemType::application:
            return "application";
        case ItemType::tab:
            return "tab";
    }
    return "";
}

std::string caseName(const ItemFilter& filter) {
    switch (filter.kind()) {
        case ItemFilter::Case::applicationWithPid:
            return "applicationWithPid(" + std::to_string(*filter.pid()) + ")";
        case ItemFilter::Case::workspaces:
            return "workspaces";
        case ItemFilter::Case::activeApplication:
            return "activeApplication";
        case ItemFilter::Case::activeWorkspaces:
            return "activeWorkspaces";
    }
    return "";
}

// "[window, tab]", members sorted so that a line reads the same for the same set.
template <class Set>
std::string describe(const Set& set) {
    std::vector<std::string> names;
    for (const auto& member : set) {
        names.push_back(caseName(member));
    }
    std::sort(names.begin(), names.end());
    std::string text = "[";
    for (std::size_t index = 0; index < names.size(); ++index) {
        text += (index ? ", " : "") + names[index];
    }
    return text + "]";
}

}  // namespace

di::Assembler& ShowMixedListSwitcherAction::immersivePreloadedAssembler() {
    if (!immersivePreloadedAssembler_) {
        immersivePreloadedAssembly_ = std::make_shared<ImmersiveSwitcherPreloadedAssembly>();
        immersivePreloadedAssembler_ = std::make_unique<di::Assembler>(
            di::Container::create(parentContainer_.lock()), std::vector<std::shared_ptr<di::Assembly>>{immersivePreloadedAssembly_});
    }
    return *immersivePreloadedAssembler_;
}

void ShowMixedListSwitcherAction::performAction(hotkey::EventFlags flags,
                                                std::int64_t keycode,
                                                InitialAction initialAction,
                                                SwitcherType switcherType,
                                                const ItemTypes& searchTypes,
                                                const ItemFilters& searchFilters,
                                                const ItemTypes& rootTypes,
                                                const ItemFilters& rootFilters,
                                                const ItemTypes& drillDownTypes,
                                                const ItemFilters& drillDownFilters,
                                                const PreviewViewEnabledConfiguration& previewViewEnabledConfiguration,
                                                std::shared_ptr<const GetsInitialViewType> getsInitialViewType) {
    immersiveSwitcherAssembly_ = std::make_shared<MixedListSwitcherAssembly>(
        searchTypes, searchFilters, rootTypes, rootFilters, drillDownTypes, drillDownFilters, switcherType,
        initialAction, previewViewEnabledConfiguration, std::move(getsInitialViewType));
    log_->info([] { return "showSwitcherTimer ShowMixedListSwitcherAction pre Assembler: " + timestampText(); },
               kFunction);
    immersiveSwitcherHotkeyAssembly_ = hotkeyAssemblyFactory_->makeAssembly(flags, keycode);
    // The previous switcher's container goes first, so that its objects are released before this
    // switcher's are made.
    immersiveSwitcherAssembler_.reset();
    immersiveSwitcherAssembler_ = std::make_unique<di::Assembler>(
        std::vector<std::shared_ptr<di::Assembly>>{immersiveSwitcherHotkeyAssembly_, immersiveSwitcherAssembly_},
        &immersivePreloadedAssembler());
    auto& resolver = immersiveSwitcherAssembler_->resolver();

    if (switcherType.isCycle()) {
        auto manager = resolver.resolve<CycleLifecycleManager>();
        resolver.resolve<HotkeyReleaseListener>()->cycleLifecycleManager = manager;
        resolver.resolve<CycleLifecycleManagerOptionalWrapper>()->cycleLifecycleManager = manager;
        manager->startCycle();
    }
    auto viewController = resolver.resolve<ImmersiveViewController>();
    viewController->viewModel = resolver.resolve<MixedListViewModel>();
    auto opener = resolver.resolve<ImmersiveOpener>();
    log_->info([] { return "showSwitcherTimer ShowMixedListSwitcherAction post Assembler: " + timestampText(); },
               kFunction);
    switcherOpenSubject_->publishSubject.onNext(SwitcherOpenSubject::Options{switcherType});
    opener->open();
    auto windowController = resolver.resolve<MixedListWindowController>();
    windowController->switcherType = switcherType;
    windowController->openTime = dispatch::now();
    log_->debug(
        [&] {
            return "Opened switcher with searchTypes" + describe(searchTypes) + " searchFilters=" +
                   describe(searchFilters) + " rootTypes=" + describe(rootTypes) + " rootFilters=" +
                   describe(rootFilters);
        },
        kFunction);
}

}  // namespace velmar
