/*
 * Looks the logger up as optional and falls back to one shared NullLogger, built on first need, so
 * callers get a usable object.
 */
#include "Frameworks/Hotkey/HotkeyAssemblyLogger.h"

#include "Support/Logging/NullLogger.h"

namespace hotkey {

std::shared_ptr<logging::Logger> hotkeyLogger(di::Resolver& resolver) {
    if (auto log = resolver.resolveOptional<logging::Logger>()) {
        return log;
    }
    static const auto nullLogger = std::make_shared<logging::NullLogger>();
    return nullLogger;
}

}  // namespace hotkey
