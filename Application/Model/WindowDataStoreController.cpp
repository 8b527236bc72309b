/*
 * Keeps the window store in step with the running applications and their open windows. Process
 * identifiers and window elements arrive from observers, and barrier blocks on this controller's
 * queue turn them into store changes and observer registrations. The observers registered there
 * feed new windows and destructions back through the same queue, while title updates go straight
 * to the store. The observer maps are changed inside those blocks without a lock of their own; the
 * known titles and the open block of adds each have a mutex. Starting again renews every
 * registration.
 */
#include "Application/Model/WindowDataStoreController.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "Application/Model/WindowBuilder.h"
#include "Application/Observer/Application/ActiveApplicationObserver.h"
#include "Application/Observer/Application/ApplicationIconChangeObserver.h"
#include "Application/Observer/Application/ApplicationTerminationObserver.h"
#include "Application/Observer/Application/CurrentlyRunningObserver.h"
#include "Application/Observer/Application/LaunchedApplicationObserver.h"
#include "Application/Observer/CurrentWindowObserver.h"
#include "Application/Util/PlatformWrappers.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/WindowServer/WindowList.h"
#include "Platform/Workspace/Workspace.h"

namespace velmar {

namespace ax = platform::ax;

namespace {

// The delays after which an application's windows are read again, each time its identifier arrives:
// applications that are still starting list their windows late.
constexpr std::array<double, 4> windowRereadDelays = {0.01, 0.5, 1.0, 2.0};

}  // namespace

// Only takes its collaborators and makes the queue. No subscription can be made here: the
// callbacks use weak_from_this(), which is empty until a shared_ptr owns the controller, so
// observing begins with start() and the observe methods.
WindowDataStoreController::WindowDataStoreController(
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
    std::shared_ptr<LatestWindowRetrieverFactory> latestWindowRetrieverFactory)
    : windowDataStore_(std::move(windowDataStore)),
      lastFocusWindowDataStore_(std::move(lastFocusWindowDataStore)),
      accessibilityAPI_(std::move(accessibilityAPI)),
      rxNotificationCenter_(std::move(rxNotificationCenter)),
      tabTrackerFactory_(std::move(tabTrackerFactory)),
      workspaceChangeObserver_(std::move(workspaceChangeObserver)),
      getsWindowTitle_(std::move(getsWindowTitle)),
      applicationPIDFilter_(std::move(applicationPIDFilter)),
      windowFilter_(std::move(windowFilter)),
      log_(std::move(log)),
      backgroundScheduler_(std::move(backgroundScheduler)),
      newWindowInProcessObserverFactory_(std::move(newWindowInProcessObserverFactory)),
      windowTitleChangeObserverFactory_(std::move(windowTitleChangeObserverFactory)),
      focusedWindowChangeLastFocusControllerFactory_(
          std::move(focusedWindowChangeLastFocusControllerFactory)),
      focuedWindowObserverFactory_(std::move(focuedWindowObserverFactory)),
      windowElementDestructionObserverFactory_(std::move(windowElementDestructionObserverFactory)),
      latestWindowRetrieverFactory_(std::move(latestWindowRetrieverFactory)),
      queue_(dispatch::Queue::concurrent("queueWindowDataStoreControllerQueue")) {}

// Ends further deliveries. An event already on its way does no harm, because the callbacks hold
// the controller weakly and find nothing to lock.
WindowDataStoreController::~WindowDataStoreController() {
    spaceChangesSubscription_.dispose();
    terminationsSubscription_.dispose();
    iconChangesSubscription_.dispose();
}

// Runs the work in a barrier block with the controller passed in, so the work need not capture it.
// The block holds the controller weakly: queued work does not prolong its life, and is dropped
// when the controller is gone. Once started, the strong reference keeps it alive to the end of the
// work.
template <class F>
void WindowDataStoreController::onQueue(F work) {
    submit([weakSelf = weak_from_this(), work = std::move(work)]() mutable {
        if (auto self = weakSelf.lock()) {
            work(*self);
        }
    });
}

void WindowDataStoreController::submit(dispatch::Work work) {
    std::lock_guard lock(submitMutex_);
    // Closing the open block and queueing under one lock keeps the order of submission. Add A,
    // removal R, add B become three blocks in that order; without the reset, B would join A's
    // block and run before R.
    openAdds_.reset();
    queue_->async(std::move(work), /*barrier=*/true);
}

void WindowDataStoreController::runAdds(const std::vector<ax::Element>& elements) {
    {
        // Nothing joins a block that has started.
        std::lock_guard lock(submitMutex_);
        // Compared by address, because a later submission may have closed this block already and
        // another add may have opened a new one, which can still take more elements.
        if (openAdds_.get() == &elements) {
            openAdds_.reset();
        }
    }
    // A window that an earlier add of this block handed to the store is not read again: nothing
    // else ran on the queue in between, and whatever the window did meanwhile reaches the store
    // through its own observers (a new title, its destruction). An application's windows come once
    // per notification, and a burst of notifications brings each of them many times.
    std::unordered_set<ax::Element> stored;
    for (const ax::Element& element : elements) {
        if (stored.contains(element)) {
            continue;
        }
        // The cheap check comes first, so an unchanged window costs one title read instead of a
        // whole add. A failed add is not recorded: for the elements A, B, A, the second A is
        // skipped if the first succeeded and tried again if it failed.
        if (addWouldChangeNothing(element) || doAdd(element)) {
            stored.insert(element);
        }
    }
}

bool WindowDataStoreController::addWouldChangeNothing(const ax::Element& element) {
    std::string known;
    {
        // Held for the lookup only. The title is copied out so that reading the window's current
        // title, below, does not keep a title update on another thread waiting for the lock.
        std::lock_guard lock(knownTitlesMutex_);
        auto found = knownTitles_.find(element);
        if (found == knownTitles_.end()) {
            return false;
        }
        known = found->second;
    }
    // The store keeps the title it has when given an empty one; a window whose title cannot be
    // read (it may have just closed) takes the whole add, which finds out.
    std::optional<std::string> title = getsWindowTitle_->getTitle(element);
    // With "Inbox" known, a window still titled "Inbox" gives true; "Inbox (1)" or an unreadable
    // title gives false and leads to a whole add.
    return title && *title == known;
}

// Changes an existing entry but never creates one. A title update can arrive after the window was
// forgotten; a new entry would then make addWouldChangeNothing() take a removed window for a
// stored one and keep it out.
void WindowDataStoreController::rememberTitle(const ax::Element& element, const std::string& title) {
    std::lock_guard lock(knownTitlesMutex_);
    if (auto found = knownTitles_.find(element); found != knownTitles_.end()) {
        found->second = title;
    }
}

// Runs in a block on the queue, since it changes the observer map. The application's own entry
// stays even when its last window goes, so a snapshot then lists the application with no windows.
void WindowDataStoreController::forgetWindow(Pid pid, WindowID windowID) {
    auto windows = windowObserverData_.find(pid);
    if (windows == windowObserverData_.end()) {
        return;
    }
    auto observer = windows->second.find(windowID);
    if (observer == windows->second.end()) {
        return;
    }
    // The element is stored in the observer entry, so its known title has to go before that entry
    // is erased.
    if (observer->second.element) {
        std::lock_guard lock(knownTitlesMutex_);
        knownTitles_.erase(*observer->second.element);
    }
    windows->second.erase(observer);
}

// ---- Intake

namespace {

// The window numbers of every window, front to back, as the window server lists them; nothing when
// it lists nothing readable.
std::vector<WindowID> windowServerOrder() {
    std::vector<WindowID> numbers;
    auto info = platform::windowserver::copyWindowInfo(
        platform::windowserver::optionAll | platform::windowserver::optionExcludeDesktopElements, 0);
    const platform::Value::List* list = info ? info->asList() : nullptr;
    if (!list) {
        return numbers;
    }
    numbers.reserve(list->size());
    for (const auto& window : *list) {
        const platform::Value* number = window.find(platform::windowserver::keys::number);
        // Entries whose number is missing, unreadable or 0 are left out; doAdd() likewise refuses
        // windows numbered 0.
        if (auto value = number ? number->numberAs<WindowID>() : std::nullopt; value && *value != 0) {
            numbers.push_back(*value);
        }
    }
    return numbers;
}

}  // namespace

void WindowDataStoreController::start() {
    // An intake from an earlier call marks this as a restart. The renewing block is queued before
    // the new subscriptions are made, so whatever the new intake finds is added after the old
    // observers were replaced.
    if (newProcessObserverData_) {
        renewObservers();
    } else {
        // At the first start, before anything is found: the windows open now take their places in
        // the window server's order, front to back, as the store adds them. (A restart, after the
        // permission came back, finds the windows used meanwhile as new ones, in front.)
        lastFocusWindowDataStore_->rankWindowsOpenAtStart(windowServerOrder());
    }

    Observer intake;
    const rx::SchedulerRef background = backgroundScheduler_;
    CurrentlyRunningObserver currentlyRunningObserver(background);
    auto launchedApplicationObserver = std::make_shared<LaunchedApplicationObserver>(
        accessibilityAPI_, rxNotificationCenter_, log_, background);
    auto activeApplicationObserver =
        std::make_shared<ActiveApplicationObserver>(rxNotificationCenter_, background);

    // Filtering here saves reading the windows of unwanted applications. It is captured by copy,
    // so the stream does not need the controller to evaluate it.
    const ApplicationPIDFilterFunction pidFilter = applicationPIDFilter_;
    // This stream is subscribed to six times below: once for the applications, once for an
    // immediate window read and once per delay. share() lets those subscriptions use a common
    // upstream for launches and for activations.
    const rx::Observable<Pid> processes =
        rx::mergeAll<Pid>({currentlyRunningObserver.getRunningProcesses(),
                           launchedApplicationObserver->getProcesses().share(),
                           activeApplicationObserver->getActivatedProcesses().share()})
            .filter([pidFilter](const Pid& pid) { return pidFilter(pid); });

    subscribeToProcessObservable(processes, intake.disposeBag);

    auto currentWindowObserver =
        std::make_shared<CurrentWindowObserver>(accessibilityAPI_, log_, windowFilter_);
    auto windowsOf = [currentWindowObserver](const Pid& pid) {
        return currentWindowObserver->getWindowElements(pid);
    };
    std::vector<rx::Observable<ax::Element>> windowSources;
    // Together with the delayed sources, an identifier arriving at 0 s has its windows read at
    // about 0, 0.01, 0.5, 1 and 2 s. The same elements therefore come repeatedly by design, and
    // runAdds() makes the repeats cheap.
    windowSources.push_back(processes.flatMap(windowsOf).subscribeOn(background));
    for (double delay : windowRereadDelays) {
        windowSources.push_back(
            processes.subscribeOn(background).delay(dispatch::seconds(delay), background).flatMap(windowsOf));
    }
    // The controller owns the intake that owns this subscription, so a strong capture would form a
    // cycle and neither would be freed.
    std::weak_ptr<WindowDataStoreController> weakSelf = weak_from_this();
    rx::mergeAll(std::move(windowSources))
        .observeOn(background)
        .subscribe([weakSelf](const ax::Element& element) {
            if (auto self = weakSelf.lock()) {
                self->add(element);
            }
        })
        .disposed(intake.disposeBag);

    // Kept beside the bag so that the observers live as long as the subscriptions to them. The
    // current-window observer needs no place here, since the windowsOf closure holds it.
    intake.observers = {launchedApplicationObserver, activeApplicationObserver};
    // Replacing the previous intake ends its subscriptions.
    newProcessObserverData_ = std::move(intake);
}

// Serves both start() and rescan(); the bag passed in decides how long the subscription lasts.
// Identifiers for which no process record can be made are dropped.
void WindowDataStoreController::subscribeToProcessObservable(const rx::Observable<Pid>& observable,
                                                             rx::DisposeBag& bag) {
    std::weak_ptr<WindowDataStoreController> weakSelf = weak_from_this();
    observable.subscribeOn(backgroundScheduler_)
        .compactMap([](const Pid& pid) { return Process::init(pid); })
        .observeOn(backgroundScheduler_)
        .subscribe([weakSelf](const Process& process) {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            self->log_->debug([&] { return "Adding new process if not exists " + describe(process); },
                              "subscribeToProcessObservable(observable:)");
            // The record is captured by copy because the callback's reference ends before the
            // block runs. Storing it and setting up its observers in one block keeps a termination
            // from coming between the two.
            self->onQueue([process](WindowDataStoreController& controller) {
                controller.windowDataStore_->add(process);
                controller.setupObservers(process, process.pid);
            });
        })
        .disposed(bag);
}

// Must run in a block on the queue, as it checks and fills the observer map without a lock.
// Calling it again for an observed application does nothing, so doAdd() can call it for every
// window.
void WindowDataStoreController::setupObservers(const Process& forProcess, Pid withPid) {
    if (processObserverData_.contains(withPid)) {
        return;
    }
    Observer observer;
    log_->debug(
        [&] {
            return "Setting up observers for proccess=" + describe(forProcess) +
                   " pid=" + std::to_string(withPid);
        },
        "setupObservers(forProcess:withPid:)");

    std::weak_ptr<WindowDataStoreController> weakSelf = weak_from_this();
    auto newWindowObserver = newWindowInProcessObserverFactory_->create(withPid);
    newWindowObserver->getWindowElements()
        .subscribeOn(backgroundScheduler_)
        .observeOn(backgroundScheduler_)
        .subscribe([weakSelf](const ax::Element& element) {
            // New windows take the same route as those found by the intake, so they join its
            // batches and pass the same checks.
            if (auto self = weakSelf.lock()) {
                self->add(element);
            }
        })
        .disposed(observer.disposeBag);

    auto focusController = focusedWindowChangeLastFocusControllerFactory_->create(withPid);
    focusController->start();

    observer.observers = {newWindowObserver, focusController};
    // The entry owns both the observers and their subscriptions, so erasing it ends the
    // observation of this application.
    processObserverData_.emplace(withPid, std::move(observer));
}

// ---- Windows

void WindowDataStoreController::add(const ax::Element& element) {
    // Under the lock, the block included: an add that joins the open block is then sure to run
    // before whatever anyone submits after it.
    std::lock_guard lock(submitMutex_);
    // The open block is queued but has not started, so its list may still grow: three adds in a
    // row, with no submission between them and the block not yet running, cost one block with
    // three elements.
    if (openAdds_) {
        openAdds_->push_back(element);
        return;
    }
    openAdds_ = std::make_shared<std::vector<ax::Element>>(1, element);
    // Queued directly rather than through submit(), which would take the mutex a second time and
    // close the block just opened. The block shares ownership of the list, so the list outlives a
    // later reset of openAdds_.
    queue_->async(
        [weakSelf = weak_from_this(), elements = openAdds_] {
            if (auto self = weakSelf.lock()) {
                self->runAdds(*elements);
            }
        },
        /*barrier=*/true);
}

// Does the whole add, inside a block on the queue. True means the store was given the window and
// its element was still valid afterwards; false leaves runAdds() free to try the same element
// again.
bool WindowDataStoreController::doAdd(const ax::Element& element) {
    std::optional<Pid> pid = accessibilityAPI_->elementPid(element);
    if (!pid) {
        return false;
    }
    std::optional<Process> process = Process::init(*pid);
    if (!process) {
        return false;
    }
    // An unreadable title does not stop the add: the window is stored with an empty one, and a
    // later read or title update can fill it in.
    const std::string title = getsWindowTitle_->getTitle(element).value_or("");
    const WindowID windowID = windowNumber(element);

    Window window;
    window.element = element;
    window.windowID = windowID;
    window.pid = *pid;
    window.title = title;

    if (windowID == 0) {
        log_->debug([&] { return "Skipped adding window because windowID is 0. window=" + describe(window); },
                    "add(element:)");
        return false;
    }
    // Checked again although the intake filters too, because elements from rescans and from the
    // new-window observers do not pass through the intake's filter.
    if (!applicationPIDFilter_(*pid)) {
        log_->debug(
            [&] {
                return "Skipped adding window because process filtered window=" + describe(window) +
                       " pid=" + std::to_string(*pid);
            },
            "add(element:)");
        return false;
    }
    log_->debug(
        [&] {
            return "Adding window to store " + describe(window) + " pid=" + std::to_string(*pid) +
                   " windowTitle=" + title;
        },
        "add(element:)");
    // The order matters. The store's add is queued before the window's observers exist, so
    // anything they read or change there comes after it. The observers in turn must be set up
    // before the title is remembered, since that step only updates an entry setupWindowObservers()
    // has made.
    windowDataStore_->add(window, *pid, *process);
    setupObservers(*process, *pid);
    setupWindowObservers(windowID, *pid, element);
    if (!title.empty()) {
        rememberTitle(element, title);
    }

    // The window may have closed while it was being added.
    if (ax::getPid(element).error == ax::Error::invalidUIElement) {
        // A window that closed before its destruction observer was registered would never be
        // reported. The removal runs as a synchronous barrier on the store's queue and so waits
        // for the add queued above, then takes the window out again.
        removeWindow(*pid, windowID);
        return false;
    }
    return true;
}

// Runs in a block on the queue. A window number already observed for the application keeps its
// observers, which is why renewObservers() erases the old entry before calling this.
void WindowDataStoreController::setupWindowObservers(WindowID windowID, Pid pid, const ax::Element& element) {
    std::unordered_map<WindowID, Observer>& windows = windowObserverData_[pid];
    if (windows.contains(windowID)) {
        return;
    }
    Observer observer;
    observer.element = element;
    std::weak_ptr<WindowDataStoreController> weakSelf = weak_from_this();

    // Made before the title observer, which takes it and hands it back with each update, so that
    // handleTitleUpdate() can fetch the stored window at that moment.
    auto retriever = latestWindowRetrieverFactory_->create(pid, windowID);

    auto titleObserver = windowTitleChangeObserverFactory_->create(element, pid, retriever);
    titleObserver->getTitleUpdates()
        .subscribeOn(backgroundScheduler_)
        .observeOn(backgroundScheduler_)
        .subscribe([weakSelf](const WindowTitleChangeObserver::Update& update) {
            if (auto self = weakSelf.lock()) {
                self->handleTitleUpdate(update);
            }
        })
        .disposed(observer.disposeBag);

    auto destructionObserver = windowElementDestructionObserverFactory_->create(element, pid, windowID);
    destructionObserver->getDestroyedElements()
        .observeOn(backgroundScheduler_)
        .subscribe([weakSelf, pid](const WindowElementDestructionObserver::Destroyed& destroyed) {
            if (auto self = weakSelf.lock()) {
                const WindowID destroyedID = destroyed.second;
                // removeWindow() changes the observer map and drops the subscription delivering
                // this event, so it is left to a block on the queue rather than called from within
                // the callback.
                self->onQueue([pid, destroyedID](WindowDataStoreController& controller) {
                    controller.removeWindow(pid, destroyedID);
                });
            }
        })
        .disposed(observer.disposeBag);

    observer.observers = {retriever, titleObserver, destructionObserver};
    windows.emplace(windowID, std::move(observer));
    {
        // Not known to hold a title yet: the next add of it is a whole one.
        std::lock_guard lock(knownTitlesMutex_);
        // emplace leaves an existing title alone. After a restart renews the observers, a window
        // known as "Inbox" stays known as "Inbox", and its next add can still be skipped.
        knownTitles_.emplace(element, std::string());
    }
}

// Runs in a block on this controller's queue and waits there for the store's queue. Calling it
// from a block on the store's queue would deadlock.
void WindowDataStoreController::removeWindow(Pid pid, WindowID windowID) {
    std::shared_ptr<WindowDataStore> store = windowDataStore_;
    std::optional<Window> removed = store->queue()->sync(
        [&store, windowID, pid] { return store->removeWindow(windowID, pid); }, /*barrier=*/true);
    // Announced only after the store has let go of the window, and only if it held it, so a second
    // removal of the same window announces nothing. The observers are dropped in either case.
    if (removed) {
        windowRemovedSubject_.onNext(RemovedEvent{*removed});
    }
    forgetWindow(pid, windowID);
}

// Runs on the background scheduler, outside the queue. It starts from the window as stored now,
// not as it was when observation began, and does nothing if the window has left the store.
void WindowDataStoreController::handleTitleUpdate(const WindowTitleChangeObserver::Update& update) {
    std::optional<Window> stored = update.latestWindowRetriever->getLatestWindow();
    if (!stored) {
        return;
    }
    if (stored->element) {
        rememberTitle(*stored->element, update.newTitle);
    }
    windowDataStore_->updateTitle(*stored, copy(*stored, update.newTitle));
}

// ---- Space changes and terminations

void WindowDataStoreController::observeSpaceChanges() {
    std::weak_ptr<WindowDataStoreController> weakSelf = weak_from_this();
    auto rescanIfAlive = [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->rescan();
        }
    };
    // An error or the end of the sequence sets off a rescan just as a space change does.
    spaceChangesSubscription_.set(workspaceChangeObserver_->observe().subscribe(
        [rescanIfAlive](const rx::Unit&) { rescanIfAlive(); },
        [rescanIfAlive](const rx::Error&) { rescanIfAlive(); }, rescanIfAlive));
}

void WindowDataStoreController::rescan() {
    // A window whose destruction could not be observed (its registration failed) would otherwise
    // stay in the store after it closed.
    onQueue([](WindowDataStoreController& controller) { controller.removeVanishedWindows(); });

    CurrentlyRunningObserver currentlyRunningObserver(backgroundScheduler_);
    // Held in the controller's own bag rather than the intake's, so a restart that replaces the
    // intake does not cut a running rescan short.
    subscribeToProcessObservable(currentlyRunningObserver.getRunningProcesses(), disposeBag_);

    auto currentWindowObserver =
        std::make_shared<CurrentWindowObserver>(accessibilityAPI_, log_, windowFilter_);
    std::weak_ptr<WindowDataStoreController> weakSelf = weak_from_this();
    currentlyRunningObserver.getRunningProcesses()
        .flatMap(
            [currentWindowObserver](const Pid& pid) { return currentWindowObserver->getWindowElements(pid); })
        .subscribeOn(backgroundScheduler_)
        .subscribe([weakSelf](const ax::Element& element) {
            if (auto self = weakSelf.lock()) {
                self->add(element);
            }
        })
        .disposed(disposeBag_);
}

void WindowDataStoreController::observeTerminations() {
    std::weak_ptr<WindowDataStoreController> weakSelf = weak_from_this();
    ApplicationTerminationObserver terminationObserver(rxNotificationCenter_);
    terminationsSubscription_.set(terminationObserver.getTerminatedProcesses()
                                      .observeOn(backgroundScheduler_)
                                      .subscribe([weakSelf](const Pid& pid) {
                                          if (auto self = weakSelf.lock()) {
                                              // Going through the queue puts the removal behind
                                              // adds already submitted for the application, so the
                                              // windows they stored are taken out as well.
                                              self->onQueue([pid](WindowDataStoreController& controller) {
                                                  controller.removeTerminatedProcess(pid);
                                              });
                                          }
                                      }));
}

void WindowDataStoreController::removeTerminatedProcess(Pid pid) {
    std::shared_ptr<WindowDataStore> store = windowDataStore_;
    // Waits until the store has applied the changes queued before it, so the returned record
    // includes windows added just earlier.
    std::optional<Process> removed =
        store->queue()->sync([&store, pid] { return store->removeProcess(pid); }, /*barrier=*/true);
    // The windows leave the store with their application: each is announced like any other removal,
    // so that what follows removals (cached images, per-window hotkeys) lets go of them too.
    if (removed) {
        for (const Window& window : removed->windows) {
            windowRemovedSubject_.onNext(RemovedEvent{window});
        }
    }
    // The observers go even when the store held no such application.
    processObserverData_.erase(pid);
    if (auto windows = windowObserverData_.find(pid); windows != windowObserverData_.end()) {
        // The elements are reachable only through the observer entries, so their known titles are
        // erased first; otherwise they would remain for windows that no longer exist.
        std::lock_guard lock(knownTitlesMutex_);
        for (const auto& [windowID, observer] : windows->second) {
            if (observer.element) {
                knownTitles_.erase(*observer.element);
            }
        }
        windowObserverData_.erase(windows);
    }
    windowTabTrackers_.erase(pid);
}

void WindowDataStoreController::observeIconChanges() {
    std::weak_ptr<WindowDataStoreController> weakSelf = weak_from_this();
    ApplicationIconChangeObserver iconChangeObserver(rxNotificationCenter_);
    iconChangesSubscription_.set(iconChangeObserver.getProcessesWithNewIcons()
                                     .observeOn(backgroundScheduler_)
                                     .subscribe([weakSelf](const Pid& pid) {
                                         if (auto self = weakSelf.lock()) {
                                             self->onQueue([pid](WindowDataStoreController& controller) {
                                                 controller.refreshIcon(pid);
                                             });
                                         }
                                     }));
}

void WindowDataStoreController::refreshIcon(Pid pid) {
    // Read when the change is applied, not taken from the notification: of several changes in a
    // row each applies the latest icon, and an application that quit meanwhile gives nothing.
    std::optional<platform::workspace::RunningApplication> application =
        platform::workspace::runningApplication(pid);
    if (!application) {
        return;
    }
    log_->debug([&] { return "Updating icon of process pid=" + std::to_string(pid); }, "refreshIcon(pid:)");
    // No check is needed that the store still holds the application, since the store ignores an
    // icon for one it does not hold.
    windowDataStore_->updateIcon(pid, application->icon());
}

// ---- Restart

std::vector<std::tuple<Pid, WindowID, ax::Element>> WindowDataStoreController::removeVanishedWindows() {
    // Vanished windows are collected first and removed after the loops, because removeWindow()
    // erases from the very map being walked and would invalidate its iterators.
    std::vector<std::pair<Pid, WindowID>> vanished;
    std::vector<std::tuple<Pid, WindowID, ax::Element>> remaining;
    for (const auto& [pid, windows] : windowObserverData_) {
        for (const auto& [windowID, observer] : windows) {
            if (!observer.element) {
                continue;
            }
            // Only an invalid element counts as gone. After any other error, such as an
            // application failing to answer, the window stays and is returned among the remaining
            // ones.
            if (ax::getPid(*observer.element).error == ax::Error::invalidUIElement) {
                vanished.emplace_back(pid, windowID);
            } else {
                remaining.emplace_back(pid, windowID, *observer.element);
            }
        }
    }
    for (const auto& [pid, windowID] : vanished) {
        removeWindow(pid, windowID);
    }
    return remaining;
}

// All the work is one barrier block, so no add or removal on this queue meets a half-renewed set
// of observers.
void WindowDataStoreController::renewObservers() {
    onQueue([](WindowDataStoreController& controller) {
        // Registrations made while the permission was missing never took effect, so every observer is
        // made anew; windows that vanished meanwhile, whose destruction went unheard, leave the store.
        const auto remaining = controller.removeVanishedWindows();

        // The identifiers are copied out before the map is cleared, and it has to be cleared
        // because setupObservers() skips applications that still have an entry. One for which no
        // process record can be made gets no new observers.
        std::vector<Pid> processes;
        for (const auto& entry : controller.processObserverData_) {
            processes.push_back(entry.first);
        }
        controller.processObserverData_.clear();
        for (Pid pid : processes) {
            if (std::optional<Process> process = Process::init(pid)) {
                controller.setupObservers(*process, pid);
            }
        }
        for (const auto& [pid, windowID, element] : remaining) {
            // Erased directly, not through forgetWindow(), so the known title survives. The list
            // holds its own copy of the element, which stays usable once the old entry is gone.
            if (auto windows = controller.windowObserverData_.find(pid);
                windows != controller.windowObserverData_.end()) {
                windows->second.erase(windowID);
            }
            controller.setupWindowObservers(windowID, pid, element);
        }
    });
}

// ---- Diagnostics

WindowDataStoreController::ObservedSnapshot WindowDataStoreController::observedSnapshot() {
    // A plain synchronous read: it waits for the barrier blocks ahead of it and may overlap other
    // reads. Capturing this is enough because the call returns only when the block has finished.
    // Calling it from a block on this queue would deadlock.
    return queue()->sync([this] {
        ObservedSnapshot snapshot;
        for (const auto& entry : processObserverData_) {
            snapshot.processes.push_back(entry.first);
        }
        // Sorted so that two snapshots of the same state list their identifiers alike, whatever
        // order the maps yield them in.
        std::sort(snapshot.processes.begin(), snapshot.processes.end());
        for (const auto& [pid, windows] : windowObserverData_) {
            std::vector<WindowID>& ids = snapshot.windows[pid];
            for (const auto& entry : windows) {
                ids.push_back(entry.first);
            }
            std::sort(ids.begin(), ids.end());
        }
        return snapshot;
    });
}

}  // namespace velmar
