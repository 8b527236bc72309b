#pragma once

#include <memory>
#include <string_view>
#include <typeinfo>

namespace di {

class Container;

// Resolves services by type and optional name.
//
// A container is a resolver; each call on it is a top-level resolution with an object graph of
// its own. A factory is handed the resolver of the resolution it runs in: everything it resolves
// goes through the container where that resolution began (so a registration found in an ancestor
// still sees the descendant's registrations) and shares that resolution's graph-scoped instances.
// That resolver is valid only while the factory or post-construction step runs; keep
// `container()` instead when something must resolve later.
class Resolver {
public:
    virtual ~Resolver() = default;

    // Forced resolution. A service that no visible registration supplies is a composition fault:
    // the process stops with a message naming the type and the name.
    template <class T>
    std::shared_ptr<T> resolve(std::string_view name = {}) {
        return std::static_pointer_cast<T>(resolveErased(typeid(T), name, Requirement::required));
    }

    // Optional resolution: null when no visible registration supplies the service (or its factory
    // produced nothing).
    template <class T>
    std::shared_ptr<T> resolveOptional(std::string_view name = {}) {
        return std::static_pointer_cast<T>(resolveErased(typeid(T), name, Requirement::optional));
    }

    // The container resolutions go through: for a factory, the one where the resolution began.
    virtual std::shared_ptr<Container> container() = 0;

protected:
    enum class Requirement { required, optional };

    virtual std::shared_ptr<void> resolveErased(const std::type_info& type,
                                                std::string_view name,
                                                Requirement requirement) = 0;
};

}  // namespace di
