#pragma once

#include <memory>
#include <optional>

#include "Application/Switcher/MixedList/SwitcherType.h"
#include "Application/Switcher/MixedList/View/SwitcherView.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowController.h"
#include "Platform/UI/Windows/WindowDelegate.h"
#include "Support/Dispatch/Clock.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/PublishSubject.h"

namespace velmar {

class ActiveApplicationRetriever;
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
// A cancel (close without a choice) also gives key status back, to the application that was active
// before the switcher when it is known: an invisible switcher must not keep taking keystrokes. This
// happens on the main queue right after the cancel, unless a choice or a new opening came first;
// the abandon event is then sent as the window resigns, once. Main thread.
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
    // The application that was active before the switcher; the opener hands it over.
    std::shared_ptr<ActiveApplicationRetriever> activeApplicationRetriever;

    const rx::PublishSubject<bool>& trackingAreaEnabledSubject() const { return trackingAreaEnabledSubject_; }
    bool actionComplete() const { return actionComplete_; }

    void windowDidLoad() override;
    void show();
    void close(bool actionComplete);

    void windowDidResignKey(platform::ui::Window& window) override;
    void windowWillClose(platform::ui::Window& window) override;
    void mouseMoved(const platform::ui::Event& event) override;

private:
    CycleActiveTracker& tracker() const;
    void giveKeyStatusBack();

    const std::shared_ptr<logging::Logger> log_;
    const rx::PublishSubject<bool> trackingAreaEnabledSubject_;
    const std::shared_ptr<SwitcherView> switcherView_;
    bool actionComplete_ = false;
};

}  // namespace velmar
