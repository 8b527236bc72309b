/*
 * Registers the listener for a hotkey's release in a new switcher's container, so that it starts
 * from the flags that were pressed.
 */
#include "Application/Switcher/MixedList/DI/CycleHotkeyAssembly.h"

#include "Application/Switcher/Hotkey/Cycle/HotkeyReleaseListener.h"
#include "Support/DI/Container.h"

namespace velmar {

void CycleHotkeyAssembly::assemble(di::Container& container) {
    // The lambda holds its own copy of the flags and so does not depend on the assembly's
    // lifetime.
    container
        .registerService<HotkeyReleaseListener>([flags = launchFlags](di::Resolver& resolver) {
            return std::make_shared<HotkeyReleaseListener>(resolver.resolve<logging::Logger>(), flags,
                                                           resolver.resolve<hotkey::EventTapHandler>());
        })
        .inObjectScope(di::Scope::container);
}

}  // namespace velmar
