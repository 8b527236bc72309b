#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "Frameworks/Hotkey/Registry/HotkeyActionRegistry.h"
#include "Frameworks/Hotkey/Registry/StoredHotkeyRegistry.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Frameworks/Hotkey/Store/RegisterHotkeysFromStore.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/DisposeBag.h"

namespace hotkey {

// Binds the stored hotkeys to actions in the action registry.
//
// For every hotkey that is on, and every child that is on (a child is bound whether or not its
// parent is), it asks the factory registered for the hotkey's action name (and the child's name)
// for an action, handing it an `ActionHotkeyModel` (a `SwitcherActionHotkeyModel` for a switcher
// hotkey's parameters; a child gets its parent's action name and parameters). The resulting
// bindings replace the previous ones as a whole.
//
// A hotkey is logged and left unbound when no factory is registered for it, when its factory
// throws or makes nothing, or when an earlier hotkey (in store order, each parent before its
// children) already has its combination. None of these stops the others.
//
// After its first run it follows the store: every later change (a recorded or cleared combination,
// a default bound again) binds the stored hotkeys again, on the thread of the change, so a new
// combination works at once.
class StoredHotkeyBinder final : public RegisterHotkeysFromStore,
                                 public std::enable_shared_from_this<StoredHotkeyBinder> {
public:
    StoredHotkeyBinder(std::shared_ptr<HotkeyStore> hotkeyStore,
                       std::shared_ptr<StoredHotkeyRegistry> storedHotkeyRegistry,
                       std::shared_ptr<HotkeyActionRegistry> hotkeyActionRegistry,
                       std::shared_ptr<logging::Logger> log);

    void registerStoredHotkeys() override;
    std::vector<BindingFailure> bindingFailures() const override;

private:
    void bind();

    std::shared_ptr<HotkeyStore> hotkeyStore_;
    std::shared_ptr<StoredHotkeyRegistry> storedHotkeyRegistry_;
    std::shared_ptr<HotkeyActionRegistry> hotkeyActionRegistry_;
    std::shared_ptr<logging::Logger> log_;
    // One binding run at a time; recursive so that a change announced during a run cannot deadlock.
    mutable std::recursive_mutex mutex_;
    bool followingStore_ = false;
    std::vector<BindingFailure> bindingFailures_;
    // Hotkeys already logged for a stored value out of range: by name, what is out of range (key
    // code or flags) and its value.
    std::set<std::tuple<std::string, std::string, std::uint64_t>> reportedOutOfRange_;
    rx::DisposeBag disposeBag_;
};

}  // namespace hotkey
