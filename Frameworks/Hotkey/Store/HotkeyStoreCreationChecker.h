#pragma once

#include <memory>

#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Frameworks/Hotkey/Store/HotkeyStoreV2NeedsCreating.h"

namespace hotkey {

// The store needs creating while it is not in the user defaults, and also while the value there is
// damaged: the defaults must then be bound for the run (they are kept in memory, and the damaged
// value is left as it is).
class HotkeyStoreCreationChecker final : public HotkeyStoreV2NeedsCreating {
public:
    explicit HotkeyStoreCreationChecker(std::shared_ptr<HotkeyStore> hotkeyStore)
        : hotkeyStore_(std::move(hotkeyStore)) {}

    bool needsCreating() const override { return !hotkeyStore_->isCreated(); }

private:
    std::shared_ptr<HotkeyStore> hotkeyStore_;
};

}  // namespace hotkey
