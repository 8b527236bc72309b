#pragma once

#include <memory>

#include "Frameworks/Hotkey/Store/DispatchesHotkeyEnabledSnapshotEvents.h"
#include "Frameworks/Hotkey/Store/HotkeyEnabledSnapshot.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/PublishSubject.h"

namespace hotkey {

// Takes a snapshot of the stored hotkeys' on/off states, logs it at info level as
// "Hotkey enabled snapshot. nextCycle=true nextCycle.previousCycle=true", and publishes it on
// `snapshots()`, on the calling thread.
class HotkeyEnabledSnapshotDispatcher final : public DispatchesHotkeyEnabledSnapshotEvents {
public:
    HotkeyEnabledSnapshotDispatcher(std::shared_ptr<HotkeyStore> hotkeyStore,
                                    std::shared_ptr<logging::Logger> log);

    void dispatchHotkeyEnabledSnapshotEvents() override;

    rx::Observable<HotkeyEnabledSnapshot> snapshots() const { return snapshots_.asObservable(); }

private:
    std::shared_ptr<HotkeyStore> hotkeyStore_;
    std::shared_ptr<logging::Logger> log_;
    rx::PublishSubject<HotkeyEnabledSnapshot> snapshots_;
};

}  // namespace hotkey
