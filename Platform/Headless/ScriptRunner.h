#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Headless/InputScript.h"
#include "Support/Dispatch/Queue.h"

// Plays an input script on the headless desktop: each step on the runner's serial queue
// ("platform.inputScript"), after the waits before it, measured on the dispatch clock. In
// deterministic mode the test moves time (dispatch::advance(script.duration())) and the steps run
// as their time comes.
//
// A step that cannot be carried out (an application or window it names does not exist) stops the
// script; the error names the file and line ("session.jsonl:12: no application is named \"Mial\"").
namespace platform::headless {

class HeadlessDesktop;

class ScriptRunner {
public:
    using Finished = std::function<void(const std::optional<std::string>& error)>;

    explicit ScriptRunner(HeadlessDesktop& desktop);
    ~ScriptRunner();

    // Starts the script now; `finished` is called on the runner's queue after the last step or the
    // first error. Starting again replaces a script still running.
    void start(InputScript script, Finished finished = {});
    // Stops before the next step.
    void cancel();

    bool isFinished() const;
    std::size_t stepsRun() const;
    std::optional<std::string> error() const;

private:
    struct Run;
    static void runFrom(const std::shared_ptr<Run>& run, std::size_t index);

    HeadlessDesktop& desktop_;
    dispatch::QueueRef queue_;
    std::shared_ptr<Run> run_;
};

}  // namespace platform::headless
