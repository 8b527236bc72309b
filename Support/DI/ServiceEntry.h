#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "Support/DI/Scope.h"

namespace di {

class Container;
class Resolver;

namespace detail {

struct Registration;

// The untyped half of ServiceEntry, kept out of line.
class EntryHandle {
protected:
    explicit EntryHandle(std::shared_ptr<Registration> registration);

    void setScope(Scope scope);
    Scope scope() const;
    void addInitStep(std::function<void(Resolver&, const std::shared_ptr<void>&)> step);

private:
    std::shared_ptr<Registration> registration_;
};

}  // namespace detail

// Handle to one registration, returned by the container's register calls to set its scope and its
// post-construction steps:
//
//     container.registerService<LibrariesWindowController>(...)
//         .inObjectScope(di::Scope::container)
//         .initCompleted([](di::Resolver&, auto controller) { controller->windowDidLoad(); });
template <class Service>
class ServiceEntry : private detail::EntryHandle {
public:
    ServiceEntry& inObjectScope(Scope scope) {
        setScope(scope);
        return *this;
    }

    // Adds a step that runs once on every instance the factory makes, after the instance is kept
    // in its scope (so a step may resolve services that refer back to it) and before the
    // resolution that made it returns. Steps run in the order they were added, with the resolver
    // of that resolution. The step is called as step(Resolver&, std::shared_ptr<Service>).
    template <class Step>
    ServiceEntry& initCompleted(Step step) {
        static_assert(std::is_invocable_v<Step&, Resolver&, std::shared_ptr<Service>>,
                      "a post-construction step takes (di::Resolver&, std::shared_ptr<Service>)");
        addInitStep(
            [step = std::move(step)](Resolver& resolver, const std::shared_ptr<void>& instance) mutable {
                step(resolver, std::static_pointer_cast<Service>(instance));
            });
        return *this;
    }

private:
    friend class Container;
    explicit ServiceEntry(std::shared_ptr<detail::Registration> registration)
        : EntryHandle(std::move(registration)) {}
};

}  // namespace di
