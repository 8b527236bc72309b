/*
 * Answers questions about running applications from the shared desktop state and applies launch
 * and open requests to it. The application queries go through read() and return handles or plain
 * values; launching and opening go through change(), where the request is also recorded. A launch
 * first looks for a running application with the same location and brings it forward, and turns to
 * the installed ones only when there is none.
 */
#include "Platform/Workspace/Workspace.h"

#include "Platform/Headless/HeadlessDesktop.h"

namespace platform::workspace {
namespace {

using headless::DesktopState;
using headless::HeadlessDesktop;

headless::HeadlessDesktop& desktop() {
    return HeadlessDesktop::shared();
}

std::string withTrailingSlash(std::string_view url) {
    std::string text(url);
    if (!text.empty() && text.back() != '/') {
        text += '/';
    }
    return text;
}

}  // namespace

std::vector<RunningApplication> runningApplications() {
    return desktop().read([](const DesktopState& state) {
        std::vector<RunningApplication> result;
        for (const auto& app : state.applications) {
            result.push_back(app.handle());
        }
        return result;
    });
}

std::vector<RunningApplication> runningApplications(std::string_view bundleIdentifier) {
    return desktop().read([&](const DesktopState& state) {
        std::vector<RunningApplication> result;
        for (const auto& app : state.applications) {
            // An application without a bundle identifier matches nothing, not even an empty
            // argument.
            if (app.identity->bundleIdentifier == bundleIdentifier) {
                result.push_back(app.handle());
            }
        }
        return result;
    });
}

std::optional<RunningApplication> runningApplication(Pid pid) {
    return desktop().read([&](const DesktopState& state) -> std::optional<RunningApplication> {
        const auto* app = state.application(pid);
        return app ? std::optional<RunningApplication>(app->handle()) : std::nullopt;
    });
}

std::optional<RunningApplication> frontmostApplication() {
    return desktop().read([](const DesktopState& state) -> std::optional<RunningApplication> {
        // No frontmost application, or one whose identifier is not found, gives an absent result.
        const auto* app = state.frontmost ? state.application(*state.frontmost) : nullptr;
        return app ? std::optional<RunningApplication>(app->handle()) : std::nullopt;
    });
}

Pid currentProcessIdentifier() {
    return desktop().currentApplicationPid();
}

std::optional<RunningApplication> currentApplication() {
    return runningApplication(currentProcessIdentifier());
}

bool isCurrentApplicationActive() {
    return desktop().read(
        [](const DesktopState& state) { return state.frontmost && *state.frontmost == state.currentPid; });
}

LaunchResult launchApplication(std::string_view url,
                               LaunchOptions options,
                               const Value::Dictionary& configuration) {
    (void)configuration;  // no launch configuration changes anything on the headless desktop
    std::string key = withTrailingSlash(url);
    return desktop().change([&](DesktopState& state, headless::Outbox& out) {
        LaunchResult result;
        // The identifier starts absent and is filled in only on success, so a failed launch is
        // recorded without one. The options are kept in this record and do not steer the launch
        // below.
        headless::LaunchRequest request{std::string(url), options, std::nullopt};
        for (const auto& app : state.applications) {
            if (app.identity->bundleURL && withTrailingSlash(*app.identity->bundleURL) == key) {
                state.activate(app.pid(), true, out);
                request.pid = app.pid();
                result.application = state.application(app.pid())->handle();
                break;
            }
        }
        if (!result.application) {
            // The map is searched with the slash-terminated key, so its own keys have to have that
            // form.
            auto installed = state.installed.find(key);
            if (installed == state.installed.end()) {
                result.error = "The application \"" + std::string(url) + "\" could not be found.";
            } else {
                headless::ApplicationSpec spec = installed->second;
                // The changes are made to a copy, so the installed entry stays as it was for the
                // next launch. A preset identifier is not carried over.
                spec.pid.reset();
                spec.activate = true;
                Pid pid = state.launch(spec, out);
                request.pid = pid;
                result.application = state.application(pid)->handle();
            }
        }
        state.records.note(state.records.launches, std::move(request));
        return result;
    });
}

bool open(std::string_view url) {
    auto colon = url.find(':');
    // Accepted means that something precedes the first colon: "a:b" passes, ":b" and "b" do not.
    // The text is recorded either way.
    bool accepted = colon != std::string_view::npos && colon > 0;
    desktop().change(
        [&](DesktopState& state, headless::Outbox&) { state.records.note(state.records.openedURLs, std::string(url)); });
    return accepted;
}

}  // namespace platform::workspace
