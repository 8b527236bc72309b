#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/PublishSubject.h"

namespace hotkey {

// The hotkey store kept in the user defaults, as JSON text under the key "hotkey.store.v2" (the
// form is described in HotkeyStoreDocument.h). The value is read once, on first use, and every
// change is written through at once.
//
// A damaged store (the key holds something other than a text, or a text that is not a readable
// store of this version) never stops the process:
// - it is logged, once, at error level, with the reason;
// - it is left in place untouched, for the user (or a later version) to look at: nothing is
//   written over it for the rest of the run;
// - the store counts as not created, so the program binds its defaults, and they (and any change
//   the user makes) apply for this run, from memory.
// The next launch finds the same damaged value and does the same, until the value is removed or
// repaired.
class UserDefaultsHotkeyStore final : public HotkeyStore {
public:
    static constexpr const char* storeKey = "hotkey.store.v2";

    UserDefaultsHotkeyStore(std::shared_ptr<logging::Logger> log,
                            platform::UserDefaults& userDefaults = platform::UserDefaults::standard());

    void bindDefault(const std::string& hotkeyName,
                     EventFlags flags,
                     std::int64_t keycode,
                     const std::string& actionName,
                     const platform::Value::Dictionary& actionParams,
                     bool hotkeyEnabled,
                     const std::map<std::string, ChildHotkeyDefault>& childHotkeys) override;

    std::vector<StoredHotkey> storedHotkeys() const override;
    std::optional<StoredHotkey> storedHotkey(std::string_view hotkeyName) const override;
    std::optional<HotkeyModel> enabledHotkeyModel(
        std::string_view hotkeyName,
        const std::optional<std::string>& childHotkeyName) const override;

    bool setHotkey(const std::string& hotkeyName,
                   const std::optional<std::string>& childHotkeyName,
                   HotkeyModel hotkeyModel) override;
    bool clearHotkey(const std::string& hotkeyName,
                     const std::optional<std::string>& childHotkeyName) override;

    bool isCreated() const override;
    bool isDamaged() const override;

    rx::Observable<rx::Unit> changes() const override { return changes_.asObservable(); }

private:
    enum class State { unread, absent, created, damaged };

    void loadLocked() const;
    // Writes the hotkeys unless the stored value is damaged; the caller announces the change.
    void saveLocked(std::string_view function);
    StoredHotkey* findLocked(std::string_view hotkeyName);

    std::shared_ptr<logging::Logger> log_;
    platform::UserDefaults& userDefaults_;
    mutable std::mutex mutex_;
    mutable State state_ = State::unread;
    mutable std::vector<StoredHotkey> hotkeys_;
    rx::PublishSubject<rx::Unit> changes_;
};

}  // namespace hotkey
