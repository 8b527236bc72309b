#pragma once

#include <memory>

#include "Application/OneShortcut/OneShortcutRecorderAction.h"
#include "Application/OneShortcut/OneShortcutRecorderActionFactory.h"
#include "Frameworks/Hotkey/Model/HotkeyActionFactory.h"

namespace velmar {

// The factory of the recorder hotkey's action, registered under the recorder's action name; the
// stored hotkey it is given does not matter.
class OneShortcutRecorderHotkeyActionFactory final : public hotkey::HotkeyActionFactory {
public:
    explicit OneShortcutRecorderHotkeyActionFactory(
        std::shared_ptr<OneShortcutRecorderActionFactory> oneShortcutRecorderActionFactory)
        : oneShortcutRecorderActionFactory(std::move(oneShortcutRecorderActionFactory)) {}

    std::shared_ptr<hotkey::HotkeyAction> createAction(const hotkey::ActionHotkeyModel&) override {
        return std::make_shared<OneShortcutRecorderAction>(
            oneShortcutRecorderActionFactory->opensOneShortcutRecorder);
    }

    const std::shared_ptr<OneShortcutRecorderActionFactory> oneShortcutRecorderActionFactory;
};

}  // namespace velmar
