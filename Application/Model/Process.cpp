/*
 * Turns a running application into a Process record and renders such a record as one line of text.
 * The record holds what the workspace reported at the time of the call.
 */
#include "Application/Model/Process.h"

#include "Platform/Workspace/Workspace.h"

namespace velmar {

std::optional<Process> Process::init(Pid pid) {
    std::optional<platform::workspace::RunningApplication> application =
        platform::workspace::runningApplication(pid);
    if (!application) {
        return std::nullopt;
    }
    Process process;
    process.pid = pid;
    process.name = application->localizedName().value_or("");
    process.icon = application->icon();
    process.executableURL = application->executableURL();
    process.bundleURL = application->bundleURL();
    // The window list is still empty here; copy() turns this true with the first non-empty list.
    process.hasHadWindow = false;
    return process;
}

std::string describe(const Process& process) {
    std::string text = "Process(pid: " + std::to_string(process.pid);
    text += ", name: \"" + process.name + "\"";
    text += ", icon: ";
    text += process.icon ? process.icon->description() : "nil";
    text += ", windows: [";
    // Empty before the first window and a comma before each later one, so two windows read "[a,
    // b]" and none "[]".
    bool first = true;
    for (const Window& window : process.windows) {
        text += first ? "" : ", ";
        text += describe(window);
        first = false;
    }
    text += "], executableURL: ";
    text += process.executableURL ? *process.executableURL : "nil";
    text += ", bundleURL: ";
    text += process.bundleURL ? *process.bundleURL : "nil";
    text += ", hasHadWindow: ";
    text += process.hasHadWindow ? "true" : "false";
    text += ")";
    return text;
}

}  // namespace velmar
