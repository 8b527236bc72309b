#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Frameworks/Hotkey/Model/HotkeyAction.h"
#include "Frameworks/Hotkey/Model/HotkeyModel.h"
#include "Frameworks/Hotkey/Registry/RegistersHotkeyActions.h"

namespace hotkey {

// Every combination that has an action, in two layers, matched by modifier bits and key code:
//
// - stored bindings: the stored hotkeys, replaced as a whole each time the stored hotkeys are
//   bound (`replaceStoredBindings`);
// - direct registrations (`registerAction`): the per-window shortcuts.
//
// A direct registration wins over a stored binding of the same combination while it exists: the
// user recorded it last, for that window. Registering a combination again replaces its action (one
// action per combination); `unregister` removes the direct registration of a combination, and a
// stored binding of it, if any, applies again. Safe to use from any thread.
class HotkeyActionRegistry final : public RegistersHotkeyActions {
public:
    struct Binding {
        HotkeyModel hotkeyModel;
        std::shared_ptr<HotkeyAction> action;
        // For log lines: "nextCycle" or "nextCycle.previousCycle"; empty for direct registrations.
        std::string hotkeyName;
    };

    void registerAction(std::shared_ptr<HotkeyAction> action, HotkeyModel hotkeyModel) override;
    void unregister(HotkeyModel hotkeyModel) override;

    void replaceStoredBindings(std::vector<Binding> bindings);

    // The binding of the combination (modifier bits and key code of `pressed`), or nothing.
    std::optional<Binding> binding(const HotkeyModel& pressed) const;

    // Every bound combination, once each.
    std::vector<HotkeyModel> combinations() const;
    // Called after every change of the bindings, on the thread that made it, outside the lock.
    void setChangeHandler(std::function<void()> handler);

    std::size_t storedBindingCount() const;
    std::size_t registeredActionCount() const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<HotkeyModel, Binding> stored_;
    std::unordered_map<HotkeyModel, Binding> registered_;
    std::function<void()> changeHandler_;

    void changed();
};

}  // namespace hotkey
