/*
 * Picks the desktop backend at process start and holds the one real desktop in use. choose() turns
 * arguments or an environment value into a kind; start() drops any earlier desktop, connects and
 * stores the new one with its Command key, which realDesktop() and commandKey() then read. gMutex
 * guards that stored pair but is not held while connecting. The session's key naming follows
 * along: start() sets it after connecting and stop() returns it to symbols.
 */
#include "Platform/Backend/DesktopBackend.h"

#include <cstdlib>
#include <iostream>
#include <mutex>

#include "Platform/Events/KeyNames.h"
#include "Platform/X11/X11Desktop.h"

namespace platform::backend {
namespace {

std::mutex gMutex;
std::shared_ptr<RealDesktop> gDesktop;
CommandKey gCommandKey = CommandKey::super;

std::optional<Kind> kindNamed(std::string_view name) {
    if (name == "headless") {
        return Kind::headless;
    }
    if (name == "x11") {
        return Kind::x11;
    }
    return std::nullopt;
}

Choice named(std::string_view name, std::string_view source) {
    if (auto kind = kindNamed(name)) {
        return {*kind, {}};
    }
    return {Kind::headless, "Unknown platform \"" + std::string(name) + "\" in " + std::string(source) +
                                " (headless or x11)"};
}

}  // namespace

Choice choose(int argc, const char* const* argv, const char* environmentValue) {
    constexpr std::string_view flag = "--platform";
    for (int index = 1; index < argc && argv[index] != nullptr; ++index) {
        std::string_view argument = argv[index];
        // The flag has 10 characters, so the first 11 are compared, equals sign included:
        // "--platform=x11" leaves "x11". The first match decides, and an empty value is reported
        // as unknown.
        if (argument.substr(0, flag.size() + 1) == "--platform=") {
            return named(argument.substr(flag.size() + 1), "--platform");
        }
        if (argument == flag) {
            if (index + 1 >= argc || argv[index + 1] == nullptr) {
                return {Kind::headless, "--platform needs a value (headless or x11)"};
            }
            return named(argv[index + 1], "--platform");
        }
    }
    if (environmentValue != nullptr && *environmentValue != '\0') {
        return named(environmentValue, "VELMAR_PLATFORM");
    }
    return {};
}

std::optional<CommandKey> commandKeyNamed(std::string_view name) {
    if (name == "super") {
        return CommandKey::super;
    }
    if (name == "alt") {
        return CommandKey::alt;
    }
    return std::nullopt;
}

// The caller borrows the pointer: the lock covers only this read, and the pointer must not be kept
// across stop() or another start().
RealDesktop* realDesktop() {
    std::lock_guard lock(gMutex);
    return gDesktop.get();
}

std::string start(Kind kind, StartOptions options) {
    // Runs for each kind, so starting headless also disconnects, and a failed connection leaves no
    // real desktop.
    stop();
    if (kind == Kind::headless) {
        return {};
    }
    if (!options.onConnectionLost) {
        options.onConnectionLost = [](const std::string& message) {
            // std::endl flushes the message before _Exit, which ends the process without running
            // destructors or exit handlers.
            std::cerr << message << std::endl;
            std::_Exit(1);
        };
    }
    std::string error;
    auto desktop = x11::X11Desktop::connect(options.display, std::move(options.onConnectionLost),
                                            options.commandKey, options.windowManagerWait, error);
    if (!desktop) {
        return error;
    }
    std::lock_guard lock(gMutex);
    gDesktop = std::move(desktop);
    gCommandKey = options.commandKey;
    // A person at this desktop reads the keys printed on a PC keyboard, not the platform's symbols.
    events::setSessionKeyNaming(options.commandKey == CommandKey::super ? events::KeyNaming::superIsCommand
                                                                        : events::KeyNaming::altIsCommand);
    return {};
}

CommandKey commandKey() {
    std::lock_guard lock(gMutex);
    // gCommandKey keeps its last value after stop(), so it counts only while a desktop is held.
    return gDesktop ? gCommandKey : CommandKey::super;
}

void stop() {
    // Takes the reference out so that it is released after the lock: a destructor that calls
    // realDesktop(), or waits for a thread that does, would otherwise deadlock.
    std::shared_ptr<RealDesktop> desktop;
    {
        std::lock_guard lock(gMutex);
        desktop = std::move(gDesktop);
        gDesktop.reset();
    }
    events::setSessionKeyNaming(events::KeyNaming::symbols);
}

}  // namespace platform::backend
