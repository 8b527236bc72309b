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
    if (!followingStore_) {
        std::weak_ptr<StoredHotkeyBinder> weak = weak_from_this();
        if (!weak.expired()) {
            followingStore_ = true;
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
        if (!isEventFlags(stored.flags)) {
            // Said once per hotkey and flags, as a key code out of range is.
            if (reportedFlags_.insert({name, stored.flags}).second) {
                log_->warning(
                    [&] {
                        return "Hotkey flags are out of range; left unbound. hotkeyName=" + name + " " +
                               stored.description();
                    },
                    kFunction);
            }
            failures.push_back({name, "flags out of range " + stored.description()});
            return;
        }
        if (!keycodes::isKeyCode(combination.keycode)) {
            // Said once per hotkey and key code, not at every change of the store.
            if (reportedKeyCodes_.insert({name, combination.keycode}).second) {
                log_->warning(
                    [&] {
                        return "Hotkey key code is out of range; left unbound. hotkeyName=" + name + " " +
                               combination.description();
                    },
                    kFunction);
            }
            failures.push_back({name, "key code out of range " + combination.description()});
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
        taken.insert(combination);
        bindings.push_back(HotkeyActionRegistry::Binding{combination, std::move(action), name});
    };

    for (const auto& hotkey : hotkeyStore_->storedHotkeys()) {
        bindOne(hotkey, nullptr);
        for (const auto& child : hotkey.childHotkeys) {
            bindOne(hotkey, &child);
        }
    }
    const std::size_t count = bindings.size();
    hotkeyActionRegistry_->replaceStoredBindings(std::move(bindings));
    bindingFailures_ = std::move(failures);
    log_->info([&] { return "Bound stored hotkeys. count=" + std::to_string(count); }, kFunction);
}

}  // namespace hotkey
