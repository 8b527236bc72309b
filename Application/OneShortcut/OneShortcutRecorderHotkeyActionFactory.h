#pragma once

#include <atomic>
#include <memory>

#include "Frameworks/Hotkey/Model/HotkeyAction.h"
#include "Frameworks/Hotkey/Model/HotkeyActionFactory.h"

namespace velmar {

// The action of the one-shortcut recorder hotkey. The recorder window comes with the per-window
// shortcuts; until then a press is consumed and counted.
class OneShortcutRecorderHotkeyActionFactory final : public hotkey::HotkeyActionFactory {
public:
    std::shared_ptr<hotkey::HotkeyAction> createAction(const hotkey::ActionHotkeyModel&) override {
        class Action final : public hotkey::HotkeyAction {
        public:
            explicit Action(std::shared_ptr<std::atomic<int>> presses) : presses_(std::move(presses)) {}
            bool performAction(hotkey::EventFlags, std::int64_t) override {
                ++*presses_;
                return true;
            }

        private:
            std::shared_ptr<std::atomic<int>> presses_;
        };
        return std::make_shared<Action>(presses_);
    }
    int pressCount() const { return presses_->load(); }

private:
    std::shared_ptr<std::atomic<int>> presses_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace velmar
