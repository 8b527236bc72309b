#include "Platform/Process/ProcessManager.h"

#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Headless/HeadlessDesktop.h"

namespace platform::process {
namespace {

using headless::DesktopState;

// Serial numbers follow the launches, so a reused process identifier gets a new one.
constexpr std::uint32_t kFirstSerial = 0x1000;

}  // namespace

Status getProcessForPid(Pid pid, ProcessSerialNumber& psn) {
    return headless::HeadlessDesktop::shared().read([&](const DesktopState& state) {
        const auto* app = state.application(pid);
        if (!app) {
            return procNotFound;
        }
        psn = ProcessSerialNumber{0, kFirstSerial + static_cast<std::uint32_t>(app->identity->launch)};
        return noErr;
    });
}

Status setFrontProcessWithOptions(const ProcessSerialNumber& psn, std::uint32_t options) {
    std::optional<Pid> front;
    Status status =
        headless::HeadlessDesktop::shared().change([&](DesktopState& state, headless::Outbox& out) {
            headless::FrontProcessCall call{psn, std::nullopt, options, procNotFound};
            for (const auto& app : state.applications) {
                if (psn.highLongOfPSN == 0 &&
                    psn.lowLongOfPSN == kFirstSerial + static_cast<std::uint32_t>(app.identity->launch)) {
                    call.pid = app.pid();
                    break;
                }
            }
            if (call.pid && backend::realDesktop() != nullptr) {
                // On a real desktop the front window was just raised (that activates its application);
                // bringing the whole application forward is asked of the desktop after the lock.
                call.status = noErr;
                front = call.pid;
            } else if (call.pid) {
                state.bringProcessToFront(*call.pid, (options & setFrontProcessFrontWindowOnly) == 0, out);
                call.status = noErr;
            }
            state.records.note(state.records.frontProcessCalls, call);
            return call.status;
        });
    if (auto* real = backend::realDesktop();
        real != nullptr && front && (options & setFrontProcessFrontWindowOnly) == 0) {
        real->activateApplication(*front);
    }
    return status;
}

}  // namespace platform::process
