#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Application/Model/ApplicationPIDFilter.h"
#include "Application/Model/FocusedWindowChangeLastFocusController.h"
#include "Application/Model/GetsWindowTitle.h"
#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Model/LatestWindowRetrieverFactory.h"
#include "Application/Model/Process.h"
#include "Application/Model/TabTracker.h"
#include "Application/Model/TabTrackerFactory.h"
#include "Application/Model/WindowDataStore.h"
#include "Application/Model/WindowFilter.h"
#include "Application/Observer/FocusedWindowObserver.h"
#include "Application/Observer/NewWindowInProcessObserver.h"
#include "Application/Observer/WindowElementDestructionObserver.h"
#include "Application/Observer/WindowTitleChangeObserver.h"
#include "Application/Observer/WorkspaceChangeObserver.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Application/Util/RxNotificationCenter.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/Scheduler.h"
#include "Support/Rx/SerialDisposable.h"

namespace velmar {

// Keeps the window store in step with the running system: every running, launched and activated
// application becomes a process record, its windows are read (at once and 0.01, 0.5, 1.0 and 2.0 s
// later), and from then on each application and each stored window is followed through accessibility
// observers. Every window removed from the store, one by one or with its terminated application, is
// announced on windowRemovedSubject().
//
// All stream work runs on the background scheduler; the controller's bookkeeping (the observer maps)
// runs only in barrier blocks on its queue, which also publishes the removals. Handlers hold the
// controller weakly. Make it with std::make_shared.
class WindowDataStoreController : public std::enable_shared_from_this<WindowDataStoreController> {
public:
    struct RemovedEvent {
        // The window as the store held it when it was removed.
        Window window;
    };

    WindowDataStoreController(
        std::shared_ptr<WindowDataStore> windowDataStore,
        std::shared_ptr<LastFocusWindowDataStore> lastFocusWindowDataStore,
        std::shared_ptr<AccessibilityAPI> accessibilityAPI,
        std::shared_ptr<RxNotificationCenter> rxNotificationCenter,
        std::shared_ptr<TabTrackerFactory> tabTrackerFactory,
        std::shared_ptr<WorkspaceChangeObserver> workspaceChangeObserver,
        std::shared_ptr<GetsWindowTitle> getsWindowTitle,
        ApplicationPIDFilterFunction applicationPIDFilter,
        std::shared_ptr<WindowFilter> windowFilter,
        std::shared_ptr<logging::Logger> log,
        rx::SchedulerRef backgroundScheduler,
        std::shared_ptr<NewWindowInProcessObserver::Factory> newWindowInProcessObserverFactory,
        std::shared_ptr<WindowTitleChangeObserver::Factory> windowTitleChangeObserverFactory,
        std::shared_ptr<FocusedWindowChangeLastFocusController::Factory>
            focusedWindowChangeLastFocusControllerFactory,
        std::shared_ptr<FocusedWindowObserver::Factory> focuedWindowObserverFactory,
        std::shared_ptr<WindowElementDestructionObserver::Factory> windowElementDestructionObserverFactory,
        std::shared_ptr<LatestWindowRetrieverFactory> latestWindowRetrieverFactory);
    ~WindowDataStoreController();

    // Starts the process and window intake; returns at once. A later call (tracking restarted after
    // the accessibility permission came back) replaces the intake of the earlier one and renews every
    // application's and window's observers, dropping the windows that vanished in the meantime, so
    // that tracking goes on as after a single start. The first call also hands the window server's
    // front-to-back order to the most-recently-used store, which lists the windows open at that
    // moment in that order.
    void start();
    // Reads every running application's windows again at each change of the active space, and drops
    // the stored windows that no longer exist. A later call replaces the earlier subscription.
    void observeSpaceChanges();
    // Drops an application, its windows (each announced) and all its observers when it terminates. A
    // later call replaces the earlier subscription.
    void observeTerminations();
    // Gives a tracked application's record the icon it shows now whenever the workspace reports a
    // new one, so that the switcher shows it next time. A later call replaces the earlier
    // subscription.
    void observeIconChanges();

    const rx::PublishSubject<RemovedEvent>& windowRemovedSubject() const { return windowRemovedSubject_; }

    // What the controller observes now: the applications with observers and, per application, the
    // windows with observers. For diagnostics and tests; never call it from the controller's queue.
    struct ObservedSnapshot {
        std::vector<Pid> processes;
        std::map<Pid, std::vector<WindowID>> windows;
    };
    ObservedSnapshot observedSnapshot();
    // Subscriptions of the controller's own bag that have not ended (rescans end by themselves).
    std::size_t pendingSubscriptionCount() const { return disposeBag_.count(); }

    // Whoever takes the queue may submit to it: adds made after that get a block after theirs.
    const dispatch::QueueRef& queue() const {
        std::lock_guard lock(submitMutex_);
        openAdds_.reset();
        return queue_;
    }

private:
    // A group of subscriptions and the objects whose streams they listen to; releasing the record
    // ends both.
    struct Observer {
        rx::DisposeBag disposeBag;
        std::vector<std::shared_ptr<void>> observers;
        // The observed window's element (window records only).
        std::optional<platform::ax::Element> element;
    };

    void subscribeToProcessObservable(const rx::Observable<Pid>& observable, rx::DisposeBag& bag);
    void setupObservers(const Process& forProcess, Pid withPid);
    void add(const platform::ax::Element& element);
    // True when the window went to the store and is still there.
    bool doAdd(const platform::ax::Element& element);
    void setupWindowObservers(WindowID windowID, Pid pid, const platform::ax::Element& element);
    void removeWindow(Pid pid, WindowID windowID);
    void handleTitleUpdate(const WindowTitleChangeObserver::Update& update);
    void rescan();
    void removeTerminatedProcess(Pid pid);
    void refreshIcon(Pid pid);
    void renewObservers();
    // Removes (and announces) the stored windows whose elements no longer exist; returns the others.
    std::vector<std::tuple<Pid, WindowID, platform::ax::Element>> removeVanishedWindows();
    template <class F>
    void onQueue(F work);
    // Submits a block to the controller queue; every submission goes through here (see openAdds_).
    void submit(dispatch::Work work);
    // Runs the adds collected for one block.
    void runAdds(const std::vector<platform::ax::Element>& elements);
    // True when adding `element` again could change nothing: it is observed and stored, and its
    // title is the one the store was last given.
    bool addWouldChangeNothing(const platform::ax::Element& element);
    void rememberTitle(const platform::ax::Element& element, const std::string& title);
    void forgetWindow(Pid pid, WindowID windowID);

    const std::shared_ptr<WindowDataStore> windowDataStore_;
    const std::shared_ptr<LastFocusWindowDataStore> lastFocusWindowDataStore_;
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
    const std::shared_ptr<RxNotificationCenter> rxNotificationCenter_;
    const std::shared_ptr<TabTrackerFactory> tabTrackerFactory_;
    const std::shared_ptr<WorkspaceChangeObserver> workspaceChangeObserver_;
    const std::shared_ptr<GetsWindowTitle> getsWindowTitle_;
    const ApplicationPIDFilterFunction applicationPIDFilter_;
    const std::shared_ptr<WindowFilter> windowFilter_;
    const std::shared_ptr<logging::Logger> log_;
    const rx::SchedulerRef backgroundScheduler_;
    const std::shared_ptr<NewWindowInProcessObserver::Factory> newWindowInProcessObserverFactory_;
    const std::shared_ptr<WindowTitleChangeObserver::Factory> windowTitleChangeObserverFactory_;
    const std::shared_ptr<FocusedWindowChangeLastFocusController::Factory>
        focusedWindowChangeLastFocusControllerFactory_;
    const std::shared_ptr<FocusedWindowObserver::Factory> focuedWindowObserverFactory_;
    const std::shared_ptr<WindowElementDestructionObserver::Factory> windowElementDestructionObserverFactory_;
    const std::shared_ptr<LatestWindowRetrieverFactory> latestWindowRetrieverFactory_;

    rx::PublishSubject<RemovedEvent> windowRemovedSubject_;
    rx::DisposeBag disposeBag_;
    // The intake of the latest start(): its own bag, so a restart ends the earlier intake.
    std::optional<Observer> newProcessObserverData_;
    rx::SerialDisposable spaceChangesSubscription_;
    rx::SerialDisposable terminationsSubscription_;
    rx::SerialDisposable iconChangesSubscription_;
    std::unordered_map<Pid, Observer> processObserverData_;
    std::unordered_map<Pid, std::unordered_map<WindowID, Observer>> windowObserverData_;
    std::unordered_map<Pid, std::unordered_map<WindowID, std::shared_ptr<TabTracker>>> windowTabTrackers_;
    const dispatch::QueueRef queue_;

    // Adds that follow one another with nothing else submitted in between share one block on the
    // queue: an application's windows are re-read on each of its notifications, and a block per
    // window would cost the queue (and, with real threads, the worker pool's lock) once per window.
    // The order of everything on the queue is as if each add had its own block.
    mutable std::mutex submitMutex_;
    // The adds of the block queued last, while nothing was submitted after it.
    mutable std::shared_ptr<std::vector<platform::ax::Element>> openAdds_;

    // The observed windows and the title the store was last given for each (by an add or a title
    // change). An application's notifications bring all its windows each time, and adding one the
    // store already holds with that title changes nothing: it is then one title read, not the
    // whole add, so that the windows an application opens in a burst cost each about the same
    // whatever the number it already has. Written on the queue and by title changes.
    std::mutex knownTitlesMutex_;
    std::unordered_map<platform::ax::Element, std::string> knownTitles_;
};

}  // namespace velmar
