#pragma once

#include <memory>
#include <optional>

#include "Application/Switcher/Hotkey/ShowWindowSwitcherAction.h"
#include "Application/Switcher/MixedList/DI/HotkeyAssemblyFactory.h"
#include "Application/Switcher/MixedList/DI/ImmersiveSwitcherPreloadedAssembly.h"
#include "Application/Switcher/MixedList/DI/MixedListSwitcherAssembly.h"
#include "Application/Switcher/MixedList/SwitcherOpenSubject.h"
#include "Application/Theme/GetsSizeMode.h"
#include "Support/DI/Assembler.h"
#include "Support/DI/Container.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Opens one switcher per press: a fresh container for this switcher's objects (the previous
// switcher's are released with it) over a shared container built at the first press, the cycle
// wired when it is one, the shared view given the new view model, the opening announced, the window
// opened and the window controller stamped. Main thread only; no locks.
class ShowMixedListSwitcherAction final : public ShowWindowSwitcherAction {
public:
    ShowMixedListSwitcherAction(std::shared_ptr<di::Container> parentContainer,
                                std::shared_ptr<HotkeyAssemblyFactory> hotkeyAssemblyFactory,
                                std::shared_ptr<SwitcherOpenSubject> switcherOpenSubject,
                                std::shared_ptr<GetsSizeMode> getsSizeMode,
                                std::shared_ptr<logging::Logger> log)
        : parentContainer_(std::move(parentContainer)),
          hotkeyAssemblyFactory_(std::move(hotkeyAssemblyFactory)),
          switcherOpenSubject_(std::move(switcherOpenSubject)),
          getsSizeMode_(std::move(getsSizeMode)),
          log_(std::move(log)) {}

    void performAction(hotkey::EventFlags flags,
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
                       std::shared_ptr<const GetsInitialViewType> getsInitialViewType) override;

    // The shared assembler, built at the first use.
    di::Assembler& immersivePreloadedAssembler();
    // The current switcher's assembler; null before the first press.
    const std::unique_ptr<di::Assembler>& immersiveSwitcherAssembler() const { return immersiveSwitcherAssembler_; }

private:
    // Weak: the parent container holds this action (through the hotkey actions) for its whole life.
    const std::weak_ptr<di::Container> parentContainer_;
    const std::shared_ptr<HotkeyAssemblyFactory> hotkeyAssemblyFactory_;
    const std::shared_ptr<SwitcherOpenSubject> switcherOpenSubject_;
    const std::shared_ptr<GetsSizeMode> getsSizeMode_;
    const std::shared_ptr<logging::Logger> log_;
    std::shared_ptr<MixedListSwitcherAssembly> immersiveSwitcherAssembly_;
    std::shared_ptr<ImmersiveSwitcherPreloadedAssembly> immersivePreloadedAssembly_;
    std::unique_ptr<di::Assembler> immersivePreloadedAssembler_;
    std::shared_ptr<di::Assembly> immersiveSwitcherHotkeyAssembly_;
    std::unique_ptr<di::Assembler> immersiveSwitcherAssembler_;
};

}  // namespace velmar
