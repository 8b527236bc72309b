#include "Platform/Process/ProcessManager.h"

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
    return headless::HeadlessDesktop::shared().change([&](DesktopState& state, headless::Outbox& out) {
        headless::FrontProcessCall call{psn, std::nullopt, options, procNotFound};
        for (const auto& app : state.applications) {
            if (psn.highLongOfPSN == 0 &&
                psn.lowLongOfPSN == kFirstSerial + static_cast<std::uint32_t>(app.identity->launch)) {
                call.pid = app.pid();
                break;
            }
        }
        if (call.pid) {
            state.activate(*call.pid, (options & setFrontProcessFrontWindowOnly) == 0, out);
            call.status = noErr;
        }
        state.records.frontProcessCalls.push_back(call);
        return call.status;
    });
}

}  // namespace platform::process
