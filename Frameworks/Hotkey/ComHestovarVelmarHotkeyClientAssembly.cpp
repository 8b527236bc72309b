/*
 * Registers the services that read the hotkey store, bind its hotkeys and start the client end of
 * the event channel. assemble() only describes how to make them; the factories run when a service
 * is resolved. They ask for the store, both registries and the channel, which the server assembly
 * registers, so both assemblies must be in the container by then.
 */
#include "Frameworks/Hotkey/ComHestovarVelmarHotkeyClientAssembly.h"

#include <memory>

#include "Frameworks/Hotkey/EventTap/HotkeyEventChannel.h"
#include "Frameworks/Hotkey/HotkeyAssemblyLogger.h"
#include "Frameworks/Hotkey/Registry/HotkeyActionRegistry.h"
#include "Frameworks/Hotkey/Registry/StoredHotkeyRegistry.h"
#include "Frameworks/Hotkey/Start/ChannelAllEventsDispatcher.h"
#include "Frameworks/Hotkey/Start/ChannelEventClientReceiverStarter.h"
#include "Frameworks/Hotkey/Store/HotkeyEnabledSnapshotDispatcher.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Frameworks/Hotkey/Store/HotkeyStoreCreationChecker.h"
#include "Frameworks/Hotkey/Store/StoredHotkeyBinder.h"
#include "Frameworks/Hotkey/Store/UserDefaultsHotkeyDefaultsRegistration.h"
#include "Frameworks/Hotkey/Text/KeyCodeStringMapper.h"
#include "Support/DI/Container.h"

namespace hotkey {

void ComHestovarVelmarHotkeyClientAssembly::assemble(di::Container& container) {
    container.autoregister<KeyCodeStringMapper>().inObjectScope(di::Scope::container);
    // Written as a factory because the logger comes from hotkeyLogger() and not from a plain
    // resolve. The binder gets the stored hotkeys, the factories by name and the registry that the
    // event tap reads.
    container
        .registerService<RegisterHotkeysFromStore>([](di::Resolver& resolver) {
            return std::make_shared<StoredHotkeyBinder>(
                resolver.resolve<HotkeyStore>(), resolver.resolve<StoredHotkeyRegistry>(),
                resolver.resolve<HotkeyActionRegistry>(), hotkeyLogger(resolver));
        })
        .inObjectScope(di::Scope::container);
    container
        .registerService<HotkeyEnabledSnapshotDispatcher>([](di::Resolver& resolver) {
            return std::make_shared<HotkeyEnabledSnapshotDispatcher>(resolver.resolve<HotkeyStore>(),
                                                                     hotkeyLogger(resolver));
        })
        .inObjectScope(di::Scope::container);
    // Both types lead to one object, so a subscriber to snapshots() sees what is dispatched
    // through the interface.
    container.forward<DispatchesHotkeyEnabledSnapshotEvents, HotkeyEnabledSnapshotDispatcher>();
    container
        .registerService<UserDefaultsHotkeyDefaultsRegistration>(
            [](di::Resolver&) { return std::make_shared<UserDefaultsHotkeyDefaultsRegistration>(); })
        .inObjectScope(di::Scope::container);
    // The setter and the predicate share one object: what start-up marks through the first is what
    // the second answers about.
    container.forward<SetsHotkeyDefaultsRegistered, UserDefaultsHotkeyDefaultsRegistration>();
    container.forward<ShouldRegisterHotkeyDefaultsPredicate, UserDefaultsHotkeyDefaultsRegistration>();
    // The type arguments are the service, its implementation and then the constructor's
    // dependencies.
    container.autoregister<HotkeyStoreV2NeedsCreating, HotkeyStoreCreationChecker, HotkeyStore>()
        .inObjectScope(di::Scope::container);
    container
        .autoregister<EventClientReceiverStarter, ChannelEventClientReceiverStarter, HotkeyEventChannel>()
        .inObjectScope(di::Scope::container);
    // Uses the server's channel object, so the dispatch reaches the events posted by the event tap
    // handler.
    container.autoregister<AllEventsDispatcher, ChannelAllEventsDispatcher, HotkeyEventChannel>()
        .inObjectScope(di::Scope::container);
}

}  // namespace hotkey
