#pragma once

// The Hotkey framework: the user's global hotkeys. It stores them, watches the keyboard through an
// event tap, runs the action bound to a pressed hotkey, records new combinations, and names keys
// and modifiers for display. The program composes it through ComHestovarVelmarHotkeyServerAssembly
// and ComHestovarVelmarHotkeyClientAssembly and starts it with the four start-up services.
//
// How it behaves where the program leaves the choice to it:
//
// - Thread of actions. The event tap runs on the platform's input queue and only decides; a bound
//   hotkey's action, and every recording result, runs on the framework's own serial queue
//   "com.hestovar.velmar.hotkey.events" (HotkeyEventChannel), one at a time, in the order of the
//   presses. That queue is never the main thread, so an action may wait for the main queue. The
//   flags-changed listener is called on the tap's thread itself, since it decides whether each
//   modifier change passes.
// - Matching. A key-down matches a hotkey when its key code and its modifier bits (Command,
//   Option, Shift, Control) are the hotkey's; Caps Lock, the function key and device bits are
//   ignored. The action gets those modifier bits and the key code. A matched key-down and its
//   key-up are swallowed; every other key passes to the focused window.
// - Storage. The hotkeys are JSON text in the user defaults under "hotkey.store.v2"; "the
//   defaults were registered" is the Boolean "hotkey.defaultsRegistered". A combination the user
//   recorded or cleared is never overwritten by a default. A damaged stored value is logged, left
//   in place and never written over; the defaults apply for the run from memory. Nothing in the
//   framework stops the process because of what it finds in the user defaults.
// - Binding. Binding the stored hotkeys replaces the earlier bindings as a whole, so repeating it
//   leaves one binding per hotkey. A hotkey whose factory is missing or fails, or whose combination
//   an earlier hotkey already has, is logged and left unbound; the rest are bound. Once bound, the
//   framework follows the store, so a newly recorded combination works at once.
// - Per-window shortcuts (RegistersHotkeyActions) win over a stored hotkey of the same combination
//   while they are registered; one action per combination, the latest registration replacing the
//   earlier; unregistering removes the combination's registration.
// - Recording. Escape cancels; Backspace or forward Delete clear; a key with Command, Option or
//   Control, or a function key, is recorded (modifier bits only); other keys are swallowed and the
//   recording goes on. See EventTapHandler::recordHotkey.
// - Names. HotkeyActionName: "switcherPanel", "switcherCycle", "oneShortcutRecorder";
//   ChildHotkeyName: "previousCycle"; SwitcherViewTypeName: "panel", "search", "cycle",
//   "drillDown"; SwitchableItemName: "window", "tab", "application".

#include "Frameworks/Hotkey/ComHestovarVelmarHotkeyClientAssembly.h"
#include "Frameworks/Hotkey/ComHestovarVelmarHotkeyServerAssembly.h"
#include "Frameworks/Hotkey/EventTap/EventTapFlagsChangedListener.h"
#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"
#include "Frameworks/Hotkey/EventTap/EventTapInstaller.h"
#include "Frameworks/Hotkey/Model/ActionHotkeyModel.h"
#include "Frameworks/Hotkey/Model/ChildHotkeyName.h"
#include "Frameworks/Hotkey/Model/HotkeyAction.h"
#include "Frameworks/Hotkey/Model/HotkeyActionFactory.h"
#include "Frameworks/Hotkey/Model/HotkeyActionName.h"
#include "Frameworks/Hotkey/Model/HotkeyEnabledItemsModel.h"
#include "Frameworks/Hotkey/Model/HotkeyFiltersModel.h"
#include "Frameworks/Hotkey/Model/HotkeyModel.h"
#include "Frameworks/Hotkey/Model/HotkeyRecordingResult.h"
#include "Frameworks/Hotkey/Model/SwitchableItemName.h"
#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"
#include "Frameworks/Hotkey/Model/SwitcherViewTypeName.h"
#include "Frameworks/Hotkey/Recorder/HotkeyRecorder.h"
#include "Frameworks/Hotkey/Registry/RegistersHotkeyActions.h"
#include "Frameworks/Hotkey/Registry/StoredHotkeyRegistry.h"
#include "Frameworks/Hotkey/Start/AllEventsDispatcher.h"
#include "Frameworks/Hotkey/Start/EventClientReceiverStarter.h"
#include "Frameworks/Hotkey/Start/EventReceiverStarter.h"
#include "Frameworks/Hotkey/Start/HotkeyStartRecordListener.h"
#include "Frameworks/Hotkey/Store/DispatchesHotkeyEnabledSnapshotEvents.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Frameworks/Hotkey/Store/HotkeyStoreV2NeedsCreating.h"
#include "Frameworks/Hotkey/Store/RegisterHotkeysFromStore.h"
#include "Frameworks/Hotkey/Store/SetsHotkeyDefaultsRegistered.h"
#include "Frameworks/Hotkey/Store/ShouldRegisterHotkeyDefaultsPredicate.h"
#include "Frameworks/Hotkey/Text/KeyCodeStringMapper.h"
#include "Frameworks/Hotkey/Text/ModifierFlagsStringMapper.h"
