#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ValueObject.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Process/Pid.h"

// One running application as the workspace reports it. The handle's identity (process
// identifier, names, icon, locations) is fixed when the handle is taken: all of it at launch but
// the icon, which an application may change while it runs (the workspace then posts
// notifications::applicationIconDidChange, and handles taken from then on carry the new one). Its
// state (active, hidden, terminated) is read live, so a handle kept after the application quit
// reports it terminated.
//
// Two handles are equal when they denote the same launch of an application: a later application
// that happens to get the same process identifier is a different application.
namespace platform::workspace {

enum class ActivationPolicy { regular, accessory, prohibited };

// Options of activate(): bring every window forward, and activate even when another application
// is active (always honoured here).
using ActivationOptions = std::uint32_t;
inline constexpr ActivationOptions activateAllWindows = 1u << 0;
inline constexpr ActivationOptions activateIgnoringOtherApps = 1u << 1;

class RunningApplication {
public:
    struct Identity {
        Pid pid = 0;
        std::uint64_t launch = 0;  // distinguishes launches that reuse a process identifier
        std::optional<std::string> localizedName;
        std::optional<std::string> bundleIdentifier;
        std::optional<Bitmap> icon;
        // Locations as file URL texts ("file:///Applications/Safari.app/").
        std::optional<std::string> bundleURL;
        std::optional<std::string> executableURL;
        ActivationPolicy activationPolicy = ActivationPolicy::regular;
    };

    explicit RunningApplication(std::shared_ptr<const Identity> identity) : identity_(std::move(identity)) {}

    Pid processIdentifier() const { return identity_->pid; }
    const std::optional<std::string>& localizedName() const { return identity_->localizedName; }
    const std::optional<std::string>& bundleIdentifier() const { return identity_->bundleIdentifier; }
    const std::optional<Bitmap>& icon() const { return identity_->icon; }
    const std::optional<std::string>& bundleURL() const { return identity_->bundleURL; }
    const std::optional<std::string>& executableURL() const { return identity_->executableURL; }
    ActivationPolicy activationPolicy() const { return identity_->activationPolicy; }

    bool isActive() const;
    bool isHidden() const;
    bool isTerminated() const;

    // Brings the application to the front; false when it has terminated. The workspace's
    // activation notification follows on the main run loop when the active application changed.
    bool activate(ActivationOptions options) const;
    bool hide() const;
    bool unhide() const;

    bool operator==(const RunningApplication& other) const {
        return identity_->pid == other.identity_->pid && identity_->launch == other.identity_->launch;
    }

    // "<RunningApplication pid=412 Safari com.apple.Safari>"
    std::string description() const;

    const Identity& identity() const { return *identity_; }

private:
    std::shared_ptr<const Identity> identity_;
};

// What a platform::Value holding a running application says of it.
inline std::string describe(const RunningApplication& application) {
    return application.description();
}

}  // namespace platform::workspace

template <>
struct platform::IsValueObject<platform::workspace::RunningApplication> : std::true_type {};
