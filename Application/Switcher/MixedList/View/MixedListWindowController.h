#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Application/Switcher/MixedList/SwitcherType.h"
#include "Application/Switcher/MixedList/View/SwitcherView.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowController.h"
#include "Platform/UI/Windows/WindowDelegate.h"
#include "Platform/Workspace/RunningApplication.h"
#include "Support/Dispatch/Clock.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/PublishSubject.h"

namespace velmar {

class CycleActiveTracker;
class DiscoversIfSearching;
struct HotkeyConfigurator;

// Owns the one window in which every switcher is shown. The window is set up once and never closed
// or ordered out: showing a switcher makes it key, orders it front and makes it opaque; hiding only
// makes it transparent. As the window's delegate it ends the cycle and hides the switcher when the
// window loses key status, and sends the abandon event unless the switcher was closed by a choice.
// It tells the cells once the mouse has really moved over a shown switcher, so hovering highlights
// only after a movement.
//
// A cancel (close without a choice) also gives key status back, to what was active when the
// switcher opened: another application, or this program's own window that was key then. An
// invisible switcher must not keep taking keystrokes. This happens on the main queue right after
// the cancel, unless a choice or a new opening came first; the abandon event is then sent as the
// window resigns, once. A choice that activated nothing (its window's application is gone, a
// launch failed) gives key status back the same way, and stays a choice: no abandon event.
// Main thread.
class MixedListWindowController : public platform::ui::WindowController, public platform::ui::WindowDelegate {
public:
    MixedListWindowController(std::shared_ptr<logging::Logger> log,
                              rx::PublishSubject<bool> trackingAreaEnabledSubject,
                              std::shared_ptr<SwitcherView> switcherView,
                              const std::shared_ptr<platform::ui::Window>& window);

    // Set by the composition after construction; this controller never reads it.
    std::shared_ptr<const HotkeyConfigurator> hotkeyConfigurator;
    // Set by the composition before the first switcher; a missing one stops the process.
    std::shared_ptr<CycleActiveTracker> cycleActiveTracker;
    std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker;
    // The current switcher's view model, set by the switcher's composition.
    std::weak_ptr<DiscoversIfSearching> discoversIfSearching;
    // Stamped by the opening action right after each opening.
    std::optional<SwitcherType> switcherType;
    std::optional<dispatch::TimePoint> openTime;

    const rx::PublishSubject<bool>& trackingAreaEnabledSubject() const { return trackingAreaEnabledSubject_; }
    bool actionComplete() const { return actionComplete_; }

    void windowDidLoad() override;
    // Notes what has key status now, to give it back after a cancel; the opener calls it before
    // the switcher takes key status. While the switcher window itself is key (hidden after an
    // earlier switcher), what was noted before stays.
    void rememberWhatIsActive();
    void show();
    void close(bool actionComplete);
    // The choice that closed the switcher brought nothing to the front: key status goes back as
    // after a cancel, unless a new switcher opened in the meantime.
    void choiceActivatedNothing();

    void windowDidResignKey(platform::ui::Window& window) override;
    void windowWillClose(platform::ui::Window& window) override;
    void mouseMoved(const platform::ui::Event& event) override;

private:
    CycleActiveTracker& tracker() const;
    // On the main queue: gives key status back if the switcher is still hidden and key, no other
    // switcher was shown since, and, for a cancel, no choice came after it.
    void giveKeyStatusBackSoon(bool onlyForACancel);
    void giveKeyStatusBack();

    const std::shared_ptr<logging::Logger> log_;
    const rx::PublishSubject<bool> trackingAreaEnabledSubject_;
    const std::shared_ptr<SwitcherView> switcherView_;
    bool actionComplete_ = false;
    // Counts the switchers shown, so that a late hand-back leaves a newer switcher alone.
    std::uint64_t showings_ = 0;
    // What had key status when the switcher opened: one of this program's windows, or else
    // another application (none when nothing was active).
    std::weak_ptr<platform::ui::Window> ownKeyWindowBefore_;
    std::optional<platform::workspace::RunningApplication> applicationBefore_;
};

}  // namespace velmar
