/*
 * Flattens the stored hotkeys and their children into one list of on/off entries, logs it as a
 * line of text and then publishes the same list to subscribers. The store is read once per call,
 * so the log and the subscribers agree.
 */
#include "Frameworks/Hotkey/Store/HotkeyEnabledSnapshotDispatcher.h"

#include <utility>

namespace hotkey {

HotkeyEnabledSnapshotDispatcher::HotkeyEnabledSnapshotDispatcher(std::shared_ptr<HotkeyStore> hotkeyStore,
                                                                 std::shared_ptr<logging::Logger> log)
    : hotkeyStore_(std::move(hotkeyStore)), log_(std::move(log)) {}

void HotkeyEnabledSnapshotDispatcher::dispatchHotkeyEnabledSnapshotEvents() {
    HotkeyEnabledSnapshot snapshot;
    for (const auto& hotkey : hotkeyStore_->storedHotkeys()) {
        snapshot.entries.push_back({hotkey.hotkeyName, std::nullopt, hotkey.enabled});
        for (const auto& child : hotkey.childHotkeys) {
            // A child reports its own flag, not combined with the parent's: a parent that is off
            // can be followed by a child that is on.
            snapshot.entries.push_back({hotkey.hotkeyName, child.childHotkeyName, child.enabled});
        }
    }
    log_->info(
        [&] {
            std::string text = "Hotkey enabled snapshot.";
            for (const auto& entry : snapshot.entries) {
                text += " " + entry.hotkeyName;
                if (entry.childHotkeyName) {
                    text += "." + *entry.childHotkeyName;
                }
                text += entry.enabled ? "=true" : "=false";
            }
            return text;
        },
        "dispatchHotkeyEnabledSnapshotEvents()");
    snapshots_.onNext(snapshot);
}

}  // namespace hotkey
