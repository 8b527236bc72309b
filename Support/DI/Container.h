#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "Support/DI/Resolver.h"
#include "Support/DI/Scope.h"
#include "Support/DI/ServiceEntry.h"

namespace di {

namespace detail {
class Resolution;
struct Registration;
}  // namespace detail

// A dependency-injection container: registrations keyed by service type and optional name, with a
// parent chain.
//
// - A resolution looks for the registration in this container first, then in each ancestor. The
//   registration's factory then resolves its own dependencies through the container where the
//   resolution began, so a registration of an ancestor sees the registrations of the descendant
//   it was resolved through.
// - A container-scoped instance is kept by its registration, in the container that holds the
//   registration, and shared by that container and every descendant.
// - Registering the same type and name again in one container replaces the earlier registration.
// - All containers of one tree (a root and its descendants) share one recursive lock, held for the
//   whole of each top-level resolution, so resolutions are safe from any thread and a resolution
//   that reaches across parents and children cannot deadlock against another. A factory must not
//   wait for another thread that is itself resolving from the same tree.
class Container final : public Resolver, public std::enable_shared_from_this<Container> {
public:
    // A new container; `defaultScope` is the scope of its registrations unless they set their own.
    static std::shared_ptr<Container> create(std::shared_ptr<Container> parent = nullptr,
                                             Scope defaultScope = Scope::graph);

    ~Container() override;
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // Registers `factory`, called as factory(Resolver&) and returning something convertible to
    // std::shared_ptr<Service>. A factory that returns null produces nothing: an optional
    // resolution yields null and a forced one stops the process.
    template <class Service, class Factory>
    ServiceEntry<Service> registerService(Factory factory, std::string_view name = {}) {
        static_assert(std::is_invocable_v<Factory&, Resolver&>, "a factory is called with a di::Resolver&");
        static_assert(
            std::is_convertible_v<std::invoke_result_t<Factory&, Resolver&>, std::shared_ptr<Service>>,
            "a factory returns something convertible to std::shared_ptr<Service>");
        return ServiceEntry<Service>(registerErased(
            typeid(Service), name,
            [factory = std::move(factory)](Resolver& resolver) mutable -> std::shared_ptr<void> {
                std::shared_ptr<Service> instance = factory(resolver);
                return instance;
            }));
    }

    // Registration by initializer: the service is made as std::make_shared<Impl>(deps...), or as
    // Impl{deps...} for an aggregate; each argument is a forced resolution of std::shared_ptr<Dep>
    // by type alone, made in the order listed.
    template <class Service, class Impl = Service, class... Deps>
    ServiceEntry<Service> autoregister(std::string_view name = {}) {
        return registerService<Service>(
            [](Resolver& resolver) {
                // A braced list resolves the arguments left to right.
                std::tuple<std::shared_ptr<Deps>...> arguments{resolver.resolve<Deps>()...};
                return std::apply(
                    [](auto&&... argument) {
                        if constexpr (std::is_constructible_v<Impl, std::shared_ptr<Deps>...>) {
                            return std::make_shared<Impl>(std::move(argument)...);
                        } else {
                            // An aggregate: its fields in declaration order.
                            return std::shared_ptr<Impl>(new Impl{std::move(argument)...});
                        }
                    },
                    std::move(arguments));
            },
            name);
    }

    // An alias: `Abstraction` (under `name`) resolves to the very instance that `Concrete` (under
    // `concreteName`) resolves to, through the same resolving container. The alias keeps nothing of
    // its own (transient), so it always follows the concrete registration's scope.
    template <class Abstraction, class Concrete>
    ServiceEntry<Abstraction> forward(std::string_view name = {}, std::string_view concreteName = {}) {
        static_assert(std::is_convertible_v<std::shared_ptr<Concrete>, std::shared_ptr<Abstraction>>,
                      "the concrete service must convert to the abstraction");
        auto entry = registerService<Abstraction>(
            [concreteName = std::string(concreteName)](Resolver& resolver) {
                return resolver.resolve<Concrete>(concreteName);
            },
            name);
        entry.inObjectScope(Scope::transient);
        return entry;
    }

    // Whether a registration of the service is visible from this container (here or in an ancestor).
    template <class Service>
    bool hasRegistration(std::string_view name = {}) const {
        return hasRegistration(typeid(Service), name);
    }
    bool hasRegistration(const std::type_info& type, std::string_view name) const;

    // Keeps `object` alive as long as this container (an assembler keeps its assemblies here).
    void retain(std::shared_ptr<void> object);

    // Ends the composition this container roots: lets go of every instance kept with container
    // scope here and in every descendant still alive. A composition's services hold one another
    // and containers of their own tree (an opener or a starter keeps the container it builds on and
    // the child it built, and a child keeps its parent), so the tree cannot end by itself when its
    // owner lets it go: the owner calls this first. Registrations and retained objects stay until
    // their container goes; a later resolution makes instances anew. The instances are let go after
    // the tree's lock is released, so their destructors may do anything.
    void tearDown();

    const std::shared_ptr<Container>& parent() const { return parent_; }
    Scope defaultScope() const { return defaultScope_; }

    std::shared_ptr<Container> container() override { return shared_from_this(); }

protected:
    std::shared_ptr<void> resolveErased(const std::type_info& type,
                                        std::string_view name,
                                        Requirement requirement) override;

private:
    friend class detail::Resolution;
    struct State;

    Container(std::shared_ptr<Container> parent, Scope defaultScope);

    std::shared_ptr<detail::Registration> registerErased(
        const std::type_info& type,
        std::string_view name,
        std::function<std::shared_ptr<void>(Resolver&)> factory);
    // The visible registration, this container first; the tree's lock must be held.
    std::shared_ptr<detail::Registration> find(const std::type_info& type, std::string_view name) const;

    const std::shared_ptr<Container> parent_;
    const Scope defaultScope_;
    std::unique_ptr<State> state_;
};

}  // namespace di
