#pragma once

#include <memory>
#include <optional>

#include "Frameworks/Hotkey/Registry/HotkeyActionRegistry.h"
#include "Frameworks/Hotkey/Registry/StoredHotkeyRegistry.h"
#include "Frameworks/Hotkey/Store/StoredHotkeyBinder.h"
#include "Frameworks/Hotkey/Store/UserDefaultsHotkeyStore.h"
#include "Platform/Foundation/PreferencesStore.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace hotkey::testing {

// The framework's stored side as the program makes it: a hotkey store in user defaults that stay in
// memory, the registry of action factories, the registry of bound actions and the binder between
// them, all logging to one recording logger. Nothing is stored or bound yet.
struct StoredHotkeys {
    platform::PreferencesStore preferences{std::nullopt};
    platform::UserDefaults defaults{"com.hestovar.velmar", preferences};
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    std::shared_ptr<UserDefaultsHotkeyStore> store = std::make_shared<UserDefaultsHotkeyStore>(log, defaults);
    std::shared_ptr<StoredHotkeyRegistry> factories = std::make_shared<StoredHotkeyRegistry>();
    std::shared_ptr<HotkeyActionRegistry> registry = std::make_shared<HotkeyActionRegistry>();
    std::shared_ptr<StoredHotkeyBinder> binder =
        std::make_shared<StoredHotkeyBinder>(store, factories, registry, log);
};

}  // namespace hotkey::testing
