/*
 * Keeps the hotkeys in a vector that is filled from the user defaults on first use and written
 * back whole after a change. Reads and changes reach the vector with the mutex held and after
 * loadLocked has settled the state; the helpers ending in Locked take no lock themselves and rely
 * on their caller for it. A change looks up the entry, edits it in memory, calls saveLocked, and
 * is announced once the lock is released. The userModified flags carry the user's choices across
 * later calls of bindDefault.
 */
#include "Frameworks/Hotkey/Store/UserDefaultsHotkeyStore.h"

#include <utility>
#include <variant>

#include "Frameworks/Hotkey/Store/HotkeyStoreDocument.h"

namespace hotkey {

UserDefaultsHotkeyStore::UserDefaultsHotkeyStore(std::shared_ptr<logging::Logger> log,
                                                 platform::UserDefaults& userDefaults)
    : log_(std::move(log)), userDefaults_(userDefaults) {}

// Needs mutex_ held. It leaves the unread state on each path, so later calls return at once and a
// damaged value is decoded and logged only once. It can be const because state_ and hotkeys_ are
// mutable, which lets the const readers trigger the load.
void UserDefaultsHotkeyStore::loadLocked() const {
    if (state_ != State::unread) {
        return;
    }
    auto value = userDefaults_.objectForKey(storeKey);
    if (!value) {
        state_ = State::absent;
        return;
    }
    std::string reason;
    if (const auto* text = value->asText()) {
        auto decoded = hotkeyStoreDocument::decode(*text);
        if (auto* hotkeys = std::get_if<std::vector<StoredHotkey>>(&decoded)) {
            hotkeys_ = std::move(*hotkeys);
            state_ = State::created;
            return;
        }
        reason = std::get<hotkeyStoreDocument::Damaged>(decoded).reason;
    } else {
        reason = "the value is not a text";
    }
    state_ = State::damaged;
    hotkeys_.clear();
    log_->error(
        [&] {
            return "Hotkey store is damaged; it is left in place and the default hotkeys apply for this run. "
                   "key=" +
                   std::string(storeKey) + " reason=" + reason;
        },
        "load()");
}

void UserDefaultsHotkeyStore::saveLocked(std::string_view function) {
    // The caller has already edited hotkeys_, so returning here keeps the change in memory and
    // leaves the stored value alone. The warning comes with each change: a bindDefault followed by
    // a setHotkey logs it twice.
    if (state_ == State::damaged) {
        log_->warning("Hotkey store is damaged; the change applies for this run only.", function);
        return;
    }
    // The whole list is encoded, not just the changed entry. The first save is also what moves the
    // state from absent to created.
    userDefaults_.set(storeKey, platform::Value(hotkeyStoreDocument::encode(hotkeys_)));
    state_ = State::created;
}

// The pointer leads into hotkeys_, so it holds only while mutex_ is held and until an entry is
// added; null means no such name.
StoredHotkey* UserDefaultsHotkeyStore::findLocked(std::string_view hotkeyName) {
    for (auto& hotkey : hotkeys_) {
        if (hotkey.hotkeyName == hotkeyName) {
            return &hotkey;
        }
    }
    return nullptr;
}

// Merges a default into what is stored. A missing entry is added, an untouched one takes the new
// combination and enabled flag, and one the user changed keeps both. Stored children that
// childHotkeys does not name stay as they are.
void UserDefaultsHotkeyStore::bindDefault(const std::string& hotkeyName,
                                          EventFlags flags,
                                          std::int64_t keycode,
                                          const std::string& actionName,
                                          const platform::Value::Dictionary& actionParams,
                                          bool hotkeyEnabled,
                                          const std::map<std::string, ChildHotkeyDefault>& childHotkeys) {
    static constexpr std::string_view function =
        "bindDefault(hotkeyName:flags:keycode:actionName:actionParams:hotkeyEnabled:childHotkeys:)";
    {
        std::lock_guard lock(mutex_);
        loadLocked();
        StoredHotkey* hotkey = findLocked(hotkeyName);
        if (!hotkey) {
            hotkeys_.push_back(StoredHotkey{
                hotkeyName, HotkeyModel(flags, keycode), actionName, actionParams, hotkeyEnabled, false, {}});
            // Taken after push_back, since growing the vector can move its elements.
            hotkey = &hotkeys_.back();
        } else if (hotkey->userModified) {
            log_->info([&] { return "Kept the user's hotkey over its default. hotkeyName=" + hotkeyName; },
                       function);
        } else {
            hotkey->hotkeyModel = HotkeyModel(flags, keycode);
            hotkey->enabled = hotkeyEnabled;
        }
        // Replaced even for an entry the user changed: setHotkey and clearHotkey touch only the
        // combination and the flags, so no user choice is lost here.
        hotkey->actionName = actionName;
        hotkey->actionParams = actionParams;

        for (const auto& [childName, childDefault] : childHotkeys) {
            HotkeyModel combination(childDefault.flags, childDefault.keycode);
            // Each child is judged by its own userModified flag, so a changed parent can still
            // take new child defaults, and an untouched parent can hold a child that is kept.
            if (StoredChildHotkey* child = hotkey->childHotkey(childName)) {
                if (child->userModified) {
                    log_->info(
                        [&] {
                            return "Kept the user's child hotkey over its default. hotkeyName=" + hotkeyName +
                                   " childHotkeyName=" + childName;
                        },
                        function);
                    continue;
                }
                child->hotkeyModel = combination;
                child->enabled = childDefault.hotkeyEnabled;
            } else {
                hotkey->childHotkeys.push_back(
                    StoredChildHotkey{childName, combination, childDefault.hotkeyEnabled, false});
            }
        }
        saveLocked(function);
    }
    // Sent after the lock is gone: mutex_ is not recursive, so a subscriber that reads the store
    // from this call would otherwise lock it twice.
    changes_.onNext(rx::unit);
}

std::vector<StoredHotkey> UserDefaultsHotkeyStore::storedHotkeys() const {
    std::lock_guard lock(mutex_);
    loadLocked();
    return hotkeys_;
}

std::optional<StoredHotkey> UserDefaultsHotkeyStore::storedHotkey(std::string_view hotkeyName) const {
    std::lock_guard lock(mutex_);
    loadLocked();
    for (const auto& hotkey : hotkeys_) {
        if (hotkey.hotkeyName == hotkeyName) {
            return hotkey;
        }
    }
    return std::nullopt;
}

std::optional<HotkeyModel> UserDefaultsHotkeyStore::enabledHotkeyModel(
    std::string_view hotkeyName,
    const std::optional<std::string>& childHotkeyName) const {
    // No lock is taken here because storedHotkey takes it; what follows works on the returned
    // copy.
    auto hotkey = storedHotkey(hotkeyName);
    if (!hotkey) {
        return std::nullopt;
    }
    if (!childHotkeyName) {
        return hotkey->enabled ? std::optional<HotkeyModel>(hotkey->hotkeyModel) : std::nullopt;
    }
    // The parent's enabled flag is not consulted: a child that is on is returned even when its
    // parent has been cleared.
    const StoredChildHotkey* child = hotkey->childHotkey(*childHotkeyName);
    if (!child || !child->enabled) {
        return std::nullopt;
    }
    return child->hotkeyModel;
}

// A missing hotkey is refused, but a missing child of an existing hotkey is added. True means the
// change holds in memory; with a damaged store it is still true although nothing is written.
bool UserDefaultsHotkeyStore::setHotkey(const std::string& hotkeyName,
                                        const std::optional<std::string>& childHotkeyName,
                                        HotkeyModel hotkeyModel) {
    static constexpr std::string_view function = "setHotkey(hotkeyName:childHotkeyName:hotkeyModel:)";
    {
        std::lock_guard lock(mutex_);
        loadLocked();
        StoredHotkey* hotkey = findLocked(hotkeyName);
        if (!hotkey) {
            log_->warning([&] { return "No such hotkey to set. hotkeyName=" + hotkeyName; }, function);
            return false;
        }
        if (!childHotkeyName) {
            hotkey->hotkeyModel = hotkeyModel;
            hotkey->enabled = true;
            hotkey->userModified = true;
        } else if (StoredChildHotkey* child = hotkey->childHotkey(*childHotkeyName)) {
            child->hotkeyModel = hotkeyModel;
            child->enabled = true;
            child->userModified = true;
        } else {
            hotkey->childHotkeys.push_back(StoredChildHotkey{*childHotkeyName, hotkeyModel, true, true});
        }
        log_->info(
            [&] {
                return "Set hotkey. hotkeyName=" + hotkeyName +
                       " childHotkeyName=" + childHotkeyName.value_or("") + " " + hotkeyModel.description();
            },
            function);
        saveLocked(function);
    }
    changes_.onNext(rx::unit);
    return true;
}

// Keeps the entry and its combination and only turns it off. Marking it as changed by the user is
// what stops the next bindDefault from turning it on again. Unlike setHotkey, a missing child is
// refused.
bool UserDefaultsHotkeyStore::clearHotkey(const std::string& hotkeyName,
                                          const std::optional<std::string>& childHotkeyName) {
    static constexpr std::string_view function = "clearHotkey(hotkeyName:childHotkeyName:)";
    {
        std::lock_guard lock(mutex_);
        loadLocked();
        StoredHotkey* hotkey = findLocked(hotkeyName);
        // Null both when no child was asked for and when the child was not found; the next
        // condition tells the two apart.
        StoredChildHotkey* child =
            hotkey && childHotkeyName ? hotkey->childHotkey(*childHotkeyName) : nullptr;
        if (!hotkey || (childHotkeyName && !child)) {
            log_->warning(
                [&] {
                    return "No such hotkey to clear. hotkeyName=" + hotkeyName +
                           " childHotkeyName=" + childHotkeyName.value_or("");
                },
                function);
            return false;
        }
        if (child) {
            child->enabled = false;
            child->userModified = true;
        } else {
            hotkey->enabled = false;
            hotkey->userModified = true;
        }
        log_->info(
            [&] {
                return "Cleared hotkey. hotkeyName=" + hotkeyName +
                       " childHotkeyName=" + childHotkeyName.value_or("");
            },
            function);
        saveLocked(function);
    }
    changes_.onNext(rx::unit);
    return true;
}

// Loads first, since an unread state would answer false for a store that exists. An absent store
// turns created with its first save; a damaged one does not.
bool UserDefaultsHotkeyStore::isCreated() const {
    std::lock_guard lock(mutex_);
    loadLocked();
    return state_ == State::created;
}

bool UserDefaultsHotkeyStore::isDamaged() const {
    std::lock_guard lock(mutex_);
    loadLocked();
    return state_ == State::damaged;
}

}  // namespace hotkey
