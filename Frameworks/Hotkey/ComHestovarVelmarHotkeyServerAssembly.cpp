/*
 * Registers the services behind the event tap: the channel, the store, the registries, the handler
 * and its start-up helpers. They work by sharing objects: the handler looks up bindings in the
 * action registry that others fill, and posts to the channel that the starters use. Container
 * scope on each of them is what keeps those links intact.
 */
#include "Frameworks/Hotkey/ComHestovarVelmarHotkeyServerAssembly.h"

#include <memory>

#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"
#include "Frameworks/Hotkey/EventTap/HotkeyEventChannel.h"
#include "Frameworks/Hotkey/EventTap/KeyboardEventTapInstaller.h"
#include "Frameworks/Hotkey/HotkeyAssemblyLogger.h"
#include "Frameworks/Hotkey/Registry/HotkeyActionRegistry.h"
#include "Frameworks/Hotkey/Registry/StoredHotkeyRegistry.h"
#include "Frameworks/Hotkey/Start/ChannelEventReceiverStarter.h"
#include "Frameworks/Hotkey/Start/EventTapHotkeyStartRecordListener.h"
#include "Frameworks/Hotkey/Store/UserDefaultsHotkeyStore.h"
#include "Support/DI/Container.h"

namespace hotkey {

void ComHestovarVelmarHotkeyServerAssembly::assemble(di::Container& container) {
    // The handler asks this object whether the server is receiving. With a second instance,
    // starting one would leave the handler watching the other and passing every hotkey on.
    container.autoregister<HotkeyEventChannel>().inObjectScope(di::Scope::container);
    container
        .registerService<HotkeyStore>([](di::Resolver& resolver) {
            return std::make_shared<UserDefaultsHotkeyStore>(hotkeyLogger(resolver));
        })
        .inObjectScope(di::Scope::container);
    container.autoregister<HotkeyActionRegistry>().inObjectScope(di::Scope::container);
    // Callers that bind single combinations get the registry itself, so their bindings are found
    // by the same lookup as the stored ones.
    container.forward<RegistersHotkeyActions, HotkeyActionRegistry>();
    container.autoregister<StoredHotkeyRegistry>().inObjectScope(di::Scope::container);
    // The open recording and the swallowed keys are state of this object, so the installer and the
    // record listener below must receive the same handler.
    container
        .registerService<EventTapHandler>([](di::Resolver& resolver) {
            return std::make_shared<EventTapHandler>(resolver.resolve<HotkeyActionRegistry>(),
                                                     resolver.resolve<HotkeyEventChannel>(),
                                                     hotkeyLogger(resolver));
        })
        .inObjectScope(di::Scope::container);
    container
        .registerService<EventTapInstaller>([](di::Resolver& resolver) {
            return std::make_shared<KeyboardEventTapInstaller>(resolver.resolve<EventTapHandler>(),
                                                               hotkeyLogger(resolver));
        })
        .inObjectScope(di::Scope::container);
    // The last type argument is the dependency passed to the constructor, here the shared handler.
    container.autoregister<HotkeyStartRecordListener, EventTapHotkeyStartRecordListener, EventTapHandler>()
        .inObjectScope(di::Scope::container);
    container.autoregister<EventReceiverStarter, ChannelEventReceiverStarter, HotkeyEventChannel>()
        .inObjectScope(di::Scope::container);
}

}  // namespace hotkey
