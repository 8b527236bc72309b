/*
 * Turns the stored hotkeys into live bindings, and does so again whenever the store changes. A run
 * walks the store in order, puts each hotkey and then its children through the same series of
 * checks, and collects bindings and failures in local lists. Only at the end are the registry's
 * stored bindings and the failure list replaced, so both describe one complete run. The mutex is
 * held for the whole run, whether a caller or a store change started it.
 */
#include "Frameworks/Hotkey/Store/StoredHotkeyBinder.h"

#include <exception>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Frameworks/Hotkey/Model/ActionHotkeyModel.h"
#include "Frameworks/Hotkey/Model/HotkeyKeyCodes.h"
#include "Support/Rx/Error.h"

namespace hotkey {

namespace {
constexpr std::string_view kFunction = "registerStoredHotkeys()";
}

StoredHotkeyBinder::StoredHotkeyBinder(std::shared_ptr<HotkeyStore> hotkeyStore,
                                       std::shared_ptr<StoredHotkeyRegistry> storedHotkeyRegistry,
                                       std::shared_ptr<HotkeyActionRegistry> hotkeyActionRegistry,
                                       std::shared_ptr<logging::Logger> log)
    : hotkeyStore_(std::move(hotkeyStore)),
      storedHotkeyRegistry_(std::move(storedHotkeyRegistry)),
      hotkeyActionRegistry_(std::move(hotkeyActionRegistry)),
      log_(std::move(log)) {}

void StoredHotkeyBinder::registerStoredHotkeys() {
    std::lock_guard lock(mutex_);
    bind();
    // The flag keeps repeated calls from subscribing again, which would run the binding several
    // times for each change. Subscribing comes after the first run, so earlier store changes bind
    // nothing.
    if (!followingStore_) {
        std::weak_ptr<StoredHotkeyBinder> weak = weak_from_this();
        // An object not owned by a shared_ptr has an expired weak pointer here. It still binds on
        // request but does not follow the store, and the flag stays false.
        if (!weak.expired()) {
            followingStore_ = true;
            // The callback holds only a weak pointer, because the subscription lives in this
            // object's own dispose bag and must not keep the object alive.
            hotkeyStore_->changes()
                .subscribe([weak](const rx::Unit&) {
                    if (auto self = weak.lock()) {
                        std::lock_guard lock(self->mutex_);
                        self->bind();
                    }
                })
                .disposed(disposeBag_);
        }
    }
}

std::vector<RegisterHotkeysFromStore::BindingFailure> StoredHotkeyBinder::bindingFailures() const {
    std::lock_guard lock(mutex_);
    return bindingFailures_;
}

void StoredHotkeyBinder::bind() {
    std::vector<HotkeyActionRegistry::Binding> bindings;
    std::vector<BindingFailure> failures;
    std::unordered_set<HotkeyModel> taken;

    // Handles a parent when child is null, otherwise that child. The cheap checks come first, so a
    // factory is asked only for a hotkey that is on, in range and not in conflict.
    auto bindOne = [&](const StoredHotkey& hotkey, const StoredChildHotkey* child) {
        const std::optional<std::string> childName =
            child ? std::optional<std::string>(child->childHotkeyName) : std::nullopt;
        const std::string name = hotkey.hotkeyName + (child ? "." + child->childHotkeyName : std::string());
        const HotkeyModel& stored = child ? child->hotkeyModel : hotkey.hotkeyModel;
        const HotkeyModel combination = stored.combination();
        const bool enabled = child ? child->enabled : hotkey.enabled;
        if (!enabled) {
            log_->debug([&] { return "Hotkey is off; left unbound. hotkeyName=" + name; }, kFunction);
            return;
        }
        // A stored value out of range leaves the hotkey unbound; said once per hotkey and value,
        // not at every change of the store.
        auto outOfRange = [&](const std::string& subject, const char* verb, std::uint64_t value,
                              const HotkeyModel& model) {
            // The set outlives the run, so a value seen before is not logged again, while a
            // different bad value for the same hotkey is. The failure below is recorded on every
            // run regardless.
            if (reportedOutOfRange_.insert({name, subject, value}).second) {
                log_->warning(
                    [&] {
                        return "Hotkey " + subject + " " + verb +
                               " out of range; left unbound. hotkeyName=" + name + " " + model.description();
                    },
                    kFunction);
            }
            failures.push_back({name, subject + " out of range " + model.description()});
        };
        // Tests the flags as stored, not those of the reduced combination, where a stray high bit
        // may no longer show.
        if (!isEventFlags(stored.flags)) {
            outOfRange("flags", "are", stored.flags, stored);
            return;
        }
        if (!keycodes::isKeyCode(combination.keycode)) {
            outOfRange("key code", "is", static_cast<std::uint64_t>(combination.keycode), combination);
            return;
        }
        if (taken.contains(combination)) {
            log_->warning(
                [&] {
                    return "Hotkey combination is taken by an earlier hotkey; left unbound. hotkeyName=" +
                           name + " " + combination.description();
                },
                kFunction);
            failures.push_back({name, "combination taken by an earlier hotkey " + combination.description()});
            return;
        }
        auto factory = storedHotkeyRegistry_->actionFactory(hotkey.actionName, childName);
        if (!factory) {
            log_->warning(
                [&] {
                    return "No action factory for hotkey; left unbound. hotkeyName=" + name +
                           " actionName=" + hotkey.actionName;
                },
                kFunction);
            failures.push_back({name, "no action factory for actionName=" + hotkey.actionName});
            return;
        }
        auto model = ActionHotkeyModel::make(hotkey.hotkeyName, childName, combination, hotkey.actionName,
                                             hotkey.actionParams);
        std::shared_ptr<HotkeyAction> action;
        // Stands when the factory returns null without throwing; an exception replaces it with its
        // own description.
        std::string failure = "the factory made no action";
        try {
            action = factory->createAction(*model);
        } catch (...) {
            failure = rx::describe(std::current_exception());
        }
        if (!action) {
            log_->error(
                [&] {
                    return "Could not make the action of hotkey; left unbound. hotkeyName=" + name +
                           " actionName=" + hotkey.actionName + " error=" + failure;
                },
                kFunction);
            failures.push_back({name, "could not make the action: " + failure});
            return;
        }
        // Claimed only once an action exists, so a hotkey that failed leaves its combination free
        // for a later one.
        taken.insert(combination);
        bindings.push_back(HotkeyActionRegistry::Binding{combination, std::move(action), name});
    };

    for (const auto& hotkey : hotkeyStore_->storedHotkeys()) {
        bindOne(hotkey, nullptr);
        for (const auto& child : hotkey.childHotkeys) {
            bindOne(hotkey, &child);
        }
    }
    // Read before the list is moved away on the next line.
    const std::size_t count = bindings.size();
    // Runs even with an empty list, which removes the bindings of hotkeys that have since been
    // turned off.
    hotkeyActionRegistry_->replaceStoredBindings(std::move(bindings));
    bindingFailures_ = std::move(failures);
    log_->info([&] { return "Bound stored hotkeys. count=" + std::to_string(count); }, kFunction);
}

}  // namespace hotkey
