#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "Frameworks/Hotkey/Model/ActionHotkeyModel.h"
#include "Frameworks/Hotkey/Model/HotkeyActionFactory.h"
#include "Frameworks/Hotkey/Testing/RecordingHotkeyAction.h"

namespace hotkey {

// A factory for tests: keeps a copy of every model it is handed and makes a new
// RecordingHotkeyAction for each, or, when told to refuse, throws `Error::refused` (or makes
// nothing). Thread-safe.
class RecordingHotkeyActionFactory final : public HotkeyActionFactory {
public:
    enum class Error { refused };
    enum class Behaviour { makeAction, throwError, makeNothing };

    explicit RecordingHotkeyActionFactory(Behaviour behaviour = Behaviour::makeAction)
        : behaviour_(behaviour) {}

    std::shared_ptr<HotkeyAction> createAction(const ActionHotkeyModel& hotkeyModel) override;

    // The models handed in, and the actions made, in order.
    std::vector<std::shared_ptr<const ActionHotkeyModel>> models() const;
    std::vector<std::shared_ptr<RecordingHotkeyAction>> actions() const;
    // The most recent action; null when none was made.
    std::shared_ptr<RecordingHotkeyAction> lastAction() const;
    // Presses received by all its actions together.
    std::size_t pressCount() const;

private:
    const Behaviour behaviour_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const ActionHotkeyModel>> models_;
    std::vector<std::shared_ptr<RecordingHotkeyAction>> actions_;
};

}  // namespace hotkey
