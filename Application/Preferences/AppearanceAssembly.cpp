/*
 * Registers the appearance pane's controller with four pairs of getter and setter, listed in the
 * order of the constructor's parameters.
 */
#include "Application/Preferences/AppearanceAssembly.h"

#include "Application/Preferences/AppearanceViewController.h"
#include "Support/DI/Container.h"

namespace velmar {

void AppearanceAssembly::assemble(di::Container& container) {
    container.autoregister<AppearanceViewController, AppearanceViewController, GetsTheme, SetsTheme,
                           GetsSearchMatchStyle, SetsSearchMatchStyle, GetsOpacity, SetsOpacity, GetsSizeMode,
                           SetsSizeMode>();
}

}  // namespace velmar
