#pragma once

#include <memory>

#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"
#include "Frameworks/Hotkey/EventTap/HotkeyEventChannel.h"
#include "Frameworks/Hotkey/EventTap/KeyboardEventTapInstaller.h"
#include "Frameworks/Hotkey/Testing/DefaultCycleBinding.h"
#include "Frameworks/Hotkey/Testing/RecordingHotkeyActionFactory.h"
#include "Frameworks/Hotkey/Testing/StoredHotkeys.h"
#include "Platform/Headless/HeadlessTestFixture.h"

namespace hotkey::testing {

// The whole hotkey framework over a fresh headless desktop, as the program starts it: the default
// cycle hotkey and its reverse child stored and bound to recording factories, the event tap
// installed, recordings listened for and the event channel running, with TextEdit frontmost to
// receive the keys no hotkey takes.
class BoundCycleHotkeyTest : public platform::headless::HeadlessDesktopTest, protected StoredHotkeys {
protected:
    BoundCycleHotkeyTest() {
        launchApp("TextEdit", {"Untitled"});
        factories->registerActionFactory(cycle, "switcherCycle");
        factories->registerActionFactory(reverse, "switcherCycle", "previousCycle");
        bindDefaultCycleHotkey(*store);
        binder->registerStoredHotkeys();
        installer->install();
        handler->startRecordListening();
        channel->startServerReceiver();
        channel->startClientReceiver();
        channel->dispatchAll();
    }

    std::shared_ptr<HotkeyEventChannel> channel = std::make_shared<HotkeyEventChannel>();
    std::shared_ptr<EventTapHandler> handler = std::make_shared<EventTapHandler>(registry, channel, log);
    std::shared_ptr<KeyboardEventTapInstaller> installer =
        std::make_shared<KeyboardEventTapInstaller>(handler, log);
    std::shared_ptr<RecordingHotkeyActionFactory> cycle = std::make_shared<RecordingHotkeyActionFactory>();
    std::shared_ptr<RecordingHotkeyActionFactory> reverse = std::make_shared<RecordingHotkeyActionFactory>();
};

}  // namespace hotkey::testing
