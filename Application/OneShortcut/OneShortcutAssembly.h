#pragma once

#include "Support/DI/Assembly.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// The per-window shortcuts, registered in the window-tracker container after the window-tracker
// assembly: the recorder hotkey's action and the opener of the recorder window, the registry of
// shortcuts with the actions that bind and raise, and, from the load step on, the removal observer
// that drops a removed window's shortcut for the life of the container.
class OneShortcutAssembly final : public di::Assembly {
public:
    static constexpr const char* backgroundSchedulerName = "oneShortcutBackgroundScheduler";

    void assemble(di::Container& container) override;
    void loaded(di::Resolver& resolver) override;

private:
    rx::DisposeBag disposeBag_;
};

}  // namespace velmar
