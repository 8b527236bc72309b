#pragma once

#include <cstddef>
#include <memory>

#include "Support/DI/Assembly.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// The per-window shortcuts, registered in the window-tracker container after the window-tracker
// assembly. Its load step follows the window store's removals (to drop a removed window's shortcut)
// for the life of the container.
class OneShortcutAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override;
    void loaded(di::Resolver& resolver) override;

    // Removals seen so far; each would drop the removed window's shortcut.
    std::size_t removalCount() const { return *removals_; }

private:
    rx::DisposeBag disposeBag_;
    std::shared_ptr<std::size_t> removals_ = std::make_shared<std::size_t>(0);
};

}  // namespace velmar
