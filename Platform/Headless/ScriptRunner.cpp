/*
 * Plays an input script against the headless desktop, step by step on a serial queue. start()
 * packs the script into a Run and queues runFrom(), which performs steps in a loop, leaves the
 * queue during a wait and resumes at the following step. The first step that throws ends the run
 * with a message giving source and line. The Run is shared between the runner and the queued work,
 * so it outlives a runner destroyed in the middle of a script; its mutex guards the progress that
 * the query methods read.
 */
#include "Platform/Headless/ScriptRunner.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "Platform/Headless/HeadlessDesktop.h"

namespace platform::headless {
namespace {

using Action = ScriptStep::Action;

// A pid, when given, decides alone; otherwise the name may match either the localized name or the
// bundle identifier. If several applications match, the first in the state's order is taken.
// Finding none throws, which runFrom() turns into the script's error.
Pid resolve(HeadlessDesktop& desktop, const ApplicationRef& ref) {
    return desktop.read([&](const DesktopState& state) {
        for (const auto& app : state.applications) {
            if (ref.pid ? app.pid() == *ref.pid
                        : (app.identity->localizedName == ref.name ||
                           app.identity->bundleIdentifier == ref.name)) {
                return app.pid();
            }
        }
        throw std::invalid_argument("no running application is " + (ref.pid
                                                                        ? "pid " + std::to_string(*ref.pid)
                                                                        : "named \"" + ref.name + "\""));
    });
}

// Tries the number, then the label, then application and title, so a more exact reference wins
// when several are filled in. A reference with neither number nor label must have an application,
// as it is dereferenced unchecked. Of several windows with the same title, the first in the
// application's list is taken.
WindowNumber resolve(HeadlessDesktop& desktop, const WindowRef& ref) {
    if (ref.number) {
        if (!desktop.window(*ref.number)) {
            throw std::invalid_argument("no window has the number " + std::to_string(*ref.number));
        }
        return *ref.number;
    }
    if (!ref.label.empty()) {
        return desktop.windowLabelled(ref.label);
    }
    Pid pid = resolve(desktop, *ref.application);
    return desktop.read([&](const DesktopState& state) {
        for (WindowNumber number : state.application(pid)->windows) {
            if (state.window(number)->title == ref.title) {
                return number;
            }
        }
        throw std::invalid_argument("no window of " + ref.application->description() + " has the title \"" +
                                    ref.title + "\"");
    });
}

// References are resolved only when their step runs, so a step can name an application or window
// that an earlier step created.
void perform(HeadlessDesktop& desktop, const ScriptStep& step) {
    switch (step.action) {
        // Reached only for a wait of zero or less; runFrom() handles longer ones itself and does
        // not call perform().
        case Action::wait:
            break;
        case Action::press:
            desktop.pressKey(step.key);
            break;
        case Action::release:
            desktop.releaseKey(step.key);
            break;
        case Action::tap:
            desktop.tapKey(step.key, step.modifiers);
            break;
        case Action::type:
            desktop.typeText(step.text);
            break;
        case Action::moveMouse:
            desktop.moveMouse(step.point);
            break;
        case Action::launch:
            // A step with its own specification launches that; without one, the name must refer to
            // an installed application.
            if (step.launched) {
                desktop.launch(*step.launched);
            } else {
                desktop.launchInstalled(step.application.name);
            }
            break;
        case Action::quit:
            desktop.quit(resolve(desktop, step.application));
            break;
        case Action::activate:
            desktop.activate(resolve(desktop, step.application));
            break;
        case Action::hide:
            desktop.hide(resolve(desktop, step.application));
            break;
        case Action::unhide:
            desktop.unhide(resolve(desktop, step.application));
            break;
        case Action::openWindow:
            desktop.openWindow(resolve(desktop, step.application), step.windowSpec);
            break;
        case Action::closeWindow:
            desktop.closeWindow(resolve(desktop, step.window));
            break;
        case Action::retitleWindow:
            desktop.retitleWindow(resolve(desktop, step.window), step.text);
            break;
        case Action::focusWindow:
            desktop.focusWindow(resolve(desktop, step.window));
            break;
        case Action::minimizeWindow:
            desktop.minimizeWindow(resolve(desktop, step.window), step.flag);
            break;
        case Action::moveWindowToSpace:
            desktop.moveWindowToSpace(resolve(desktop, step.window), step.space);
            break;
        case Action::switchSpace:
            desktop.switchToSpace(step.space);
            break;
        case Action::permission:
            desktop.setAccessibilityTrusted(step.flag);
            break;
    }
}

}  // namespace

// The state of one start(). The script and callback are set before the work is queued and not
// changed afterwards, so they need no lock. The desktop is a plain pointer and must outlive the
// queued work.
struct ScriptRunner::Run {
    HeadlessDesktop* desktop;
    dispatch::QueueRef queue;
    InputScript script;
    Finished finished;
    // Atomic because cancel() sets it without taking the mutex while the queue may be reading it.
    std::atomic<bool> cancelled{false};
    mutable std::mutex mutex;
    bool done = false;
    std::size_t stepsRun = 0;
    std::optional<std::string> error;

    // The result is stored first and the lock released before the callback is called, so the
    // callback can ask isFinished() or error() without deadlock and already finds the final
    // values. No failure means that the script ran to its end.
    void finish(std::optional<std::string> failure) {
        {
            std::lock_guard lock(mutex);
            done = true;
            error = failure;
        }
        if (finished) {
            finished(failure);
        }
    }
};

ScriptRunner::ScriptRunner(HeadlessDesktop& desktop)
    : desktop_(desktop), queue_(dispatch::Queue::serial("platform.inputScript")) {}

// Only asks the run to stop and does not wait for it; a step in progress carries on with the Run
// it holds.
ScriptRunner::~ScriptRunner() {
    cancel();
}

// The previous run is told to stop first. Both runs use the same serial queue, so a step of the
// old one still in progress ends before the new one's first step begins.
void ScriptRunner::start(InputScript script, Finished finished) {
    cancel();
    auto run = std::make_shared<Run>();
    run->desktop = &desktop_;
    run->queue = queue_;
    run->script = std::move(script);
    run->finished = std::move(finished);
    run_ = run;
    queue_->async([run] { runFrom(run, 0); });
}

void ScriptRunner::runFrom(const std::shared_ptr<Run>& run, std::size_t index) {
    while (index < run->script.steps.size()) {
        // Checked before each step, also on return from a wait. A run stopped here does not call
        // finish(), so its callback stays silent and isFinished() remains false.
        if (run->cancelled) {
            return;
        }
        const ScriptStep& step = run->script.steps[index];
        // Scheduling the rest and returning keeps the queue free during the wait. With tap, wait
        // 0.5, tap, index 1 is counted at once and index 2 runs half a second later. A wait at the
        // end resumes past the last step, so the run finishes only after the delay.
        if (step.action == Action::wait && step.seconds > 0) {
            {
                std::lock_guard lock(run->mutex);
                ++run->stepsRun;
            }
            run->queue->asyncAfter(dispatch::seconds(step.seconds),
                                   [run, index] { runFrom(run, index + 1); });
            return;
        }
        try {
            perform(*run->desktop, step);
        } catch (const std::exception& error) {
            // Gives, for example, "demo:4: no window has the number 9". The failed step is not
            // counted: if the second of three steps throws, stepsRun() stays at 1 and the third is
            // not tried.
            run->finish(run->script.source + ":" + std::to_string(step.line) + ": " + error.what());
            return;
        }
        {
            std::lock_guard lock(run->mutex);
            ++run->stepsRun;
        }
        ++index;
    }
    // A cancel during the last step is seen only here, and keeps the run from being reported as
    // completed.
    if (!run->cancelled) {
        run->finish(std::nullopt);
    }
}

// Does nothing before the first start(). The run is kept, so its step count can still be read
// after cancelling.
void ScriptRunner::cancel() {
    if (run_) {
        run_->cancelled = true;
    }
}

bool ScriptRunner::isFinished() const {
    if (!run_) {
        return false;
    }
    std::lock_guard lock(run_->mutex);
    return run_->done;
}

std::size_t ScriptRunner::stepsRun() const {
    if (!run_) {
        return 0;
    }
    std::lock_guard lock(run_->mutex);
    return run_->stepsRun;
}

// An empty result also covers a run that has not started, is still going or was cancelled; only
// together with isFinished() does it mean success.
std::optional<std::string> ScriptRunner::error() const {
    if (!run_) {
        return std::nullopt;
    }
    std::lock_guard lock(run_->mutex);
    return run_->error;
}

}  // namespace platform::headless
