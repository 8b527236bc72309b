/*
 * Answers a handle's live questions and carries out its activate, hide and unhide requests against
 * the shared desktop state, or, for activation, through the real desktop when there is one. These
 * calls look the launch up again by the handle's identity, so none of its state is cached in the
 * handle. Once that launch has ended, the queries report it inactive, not hidden and terminated,
 * and the requests return false.
 */
#include "Platform/Workspace/RunningApplication.h"

#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Headless/HeadlessDesktop.h"

namespace platform::workspace {
namespace {

using headless::ApplicationState;
using headless::DesktopState;
using headless::HeadlessDesktop;

// The application of this launch, while it runs.
const ApplicationState* live(const DesktopState& state, const RunningApplication::Identity& identity) {
    // The process identifier finds the candidate and the launch number confirms it: a handle for
    // identifier 412, launch 3, gets null once 412 belongs to launch 7.
    const auto* app = state.application(identity.pid);
    return app && app->identity->launch == identity.launch ? app : nullptr;
}

ApplicationState* live(DesktopState& state, const RunningApplication::Identity& identity) {
    auto* app = state.application(identity.pid);
    return app && app->identity->launch == identity.launch ? app : nullptr;
}

}  // namespace

bool RunningApplication::isActive() const {
    return HeadlessDesktop::shared().read([&](const DesktopState& state) {
        // The launch is checked too, since a later application could be frontmost under the same
        // identifier.
        return live(state, *identity_) != nullptr && state.frontmost == identity_->pid;
    });
}

bool RunningApplication::isHidden() const {
    return HeadlessDesktop::shared().read([&](const DesktopState& state) {
        const auto* app = live(state, *identity_);
        return app != nullptr && app->hidden;
    });
}

bool RunningApplication::isTerminated() const {
    return HeadlessDesktop::shared().read(
        [&](const DesktopState& state) { return live(state, *identity_) == nullptr; });
}

bool RunningApplication::activate(ActivationOptions options) const {
    if (auto* real = backend::realDesktop()) {
        // The real desktop activates; the model follows when it reports the active window.
        return !isTerminated() && real->activateApplication(identity_->pid);
    }
    return HeadlessDesktop::shared().change([&](DesktopState& state, headless::Outbox& out) {
        if (!live(state, *identity_)) {
            return false;
        }
        // Only the all-windows bit is read; the other option changes nothing here.
        state.activate(identity_->pid, (options & activateAllWindows) != 0, out);
        return true;
    });
}

bool RunningApplication::hide() const {
    return HeadlessDesktop::shared().change([&](DesktopState& state, headless::Outbox& out) {
        if (!live(state, *identity_)) {
            return false;
        }
        state.setHidden(identity_->pid, true, out);
        // True says the application was running; hiding one that is already hidden gives true as
        // well.
        return true;
    });
}

bool RunningApplication::unhide() const {
    return HeadlessDesktop::shared().change([&](DesktopState& state, headless::Outbox& out) {
        if (!live(state, *identity_)) {
            return false;
        }
        state.setHidden(identity_->pid, false, out);
        return true;
    });
}

std::string RunningApplication::description() const {
    std::string text = "<RunningApplication pid=" + std::to_string(identity_->pid);
    // Absent names are left out, so the shortest form is "<RunningApplication pid=412>".
    if (identity_->localizedName) {
        text += " " + *identity_->localizedName;
    }
    if (identity_->bundleIdentifier) {
        text += " " + *identity_->bundleIdentifier;
    }
    return text + ">";
}

}  // namespace platform::workspace
