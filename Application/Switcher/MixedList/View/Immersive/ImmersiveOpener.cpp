#include "Application/Switcher/MixedList/View/Immersive/ImmersiveOpener.h"

#include "Application/Util/LoggingBenchmarker.h"
#include "Platform/UI/Windows/Application.h"
#include "Support/Dispatch/Clock.h"

namespace velmar {

namespace {

std::string openerTimestamp() {
    return defaultDecimalText(dispatch::wallClockSeconds());
}

}  // namespace

void ImmersiveOpener::open() const {
    viewController->shouldKeepClosed = false;
    // Noted before the list loads: a list of the active application only must list the one that is
    // active now, not the one of the previous opening.
    activeApplicationRetriever->update();
    // The retriever keeps its earlier application while this program is active; a cancel gives
    // key status back to what is active now, one of this program's windows included.
    windowController->rememberWhatIsActive();
    viewController->loadData();
    if (!viewController->shouldKeepClosed) {
        auto screen = screenRetriever->getScreen();
        if (!screen) {
            log->warning("Not showing the switcher: the system reports no screen", "open()");
        } else {
            if (auto window = windowController->window()) {
                window->setFrame(screen->frame, true);
            }
            viewController->backgroundDisposeBag.emplace();
            log->info(
                [] { return "showSwitcherTimer ImmersiveOpener pre performOpen: " + openerTimestamp(); },
                "open()");
            windowController->show();
            log->info(
                [] { return "showSwitcherTimer ImmersiveOpener post performOpen: " + openerTimestamp(); },
                "open()");
            viewController->updateSizeModeIfNeeded();
            platform::ui::Application::shared()->activate(true);
        }
    }
    tabsUpdateRequestObserver->publishSubject.onNext(rx::Unit{});
}

}  // namespace velmar
