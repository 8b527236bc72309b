/*
 * Keeps a process-wide table from class names to factories, with one mutex guarding its lookups
 * and changes, and makes objects by name from it.
 */
#include "Platform/UI/Resources/ClassRegistry.h"

#include <map>
#include <mutex>

#include "Support/Base/BrokenInvariant.h"

namespace platform::ui {

namespace {
std::mutex mutex;
// Built on first use, so a registration made during static initialization finds a live map;
// std::less<> permits lookups by string_view.
std::map<std::string, ClassRegistry::Factory, std::less<>>& factories() {
    static std::map<std::string, ClassRegistry::Factory, std::less<>> instance;
    return instance;
}
}  // namespace

void ClassRegistry::add(std::string name, Factory factory) {
    std::lock_guard lock(mutex);
    factories()[std::move(name)] = std::move(factory);
}

bool ClassRegistry::isRegistered(std::string_view name) {
    std::lock_guard lock(mutex);
    return factories().find(name) != factories().end();
}

std::shared_ptr<Object> ClassRegistry::instantiate(std::string_view name, const Coder& coder) {
    // The factory is copied out and run after unlocking, because a constructor that came back to
    // the registry would deadlock on the held mutex.
    Factory factory;
    {
        std::lock_guard lock(mutex);
        auto found = factories().find(name);
        if (found == factories().end()) {
            base::stopOnBrokenInvariant("Unknown class " + std::string(name) + " in interface file \"" +
                                        coder.nibName() + "\".");
        }
        factory = found->second;
    }
    return factory(coder);
}

}  // namespace platform::ui
