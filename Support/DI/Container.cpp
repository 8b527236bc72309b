/*
 * Resolves services by type and name through a tree of containers. Resolution climbs from one
 * container towards the root for the nearest registration, reuses an instance kept by its scope or
 * runs the factory, and then runs the post-construction steps. A Resolution object is the resolver
 * handed to factories and steps, so nested requests share its graph instances and its stack of
 * active registrations. One recursive mutex, made by the root, guards the whole tree.
 */
#include "Support/DI/Container.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Support/Base/BrokenInvariant.h"
#include "Support/DI/Diagnostics.h"
#include "Support/DI/Registration.h"

namespace di {

namespace {

// Far beyond any real composition; only a cycle through post-construction steps gets here.
constexpr std::size_t maxResolutionDepth = 200;

std::string describe(const detail::Registration& registration) {
    return describeService(*registration.type, registration.name);
}

}  // namespace

// Other containers reach into this too: find climbs into parents, create updates the parent's
// children, and tearDown walks descendants. That is why the lock is shared.
struct Container::State {
    struct Key {
        std::type_index type;
        std::string name;

        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept {
            return key.type.hash_code() ^ (std::hash<std::string>{}(key.name) * 31);
        }
    };

    // Recursive because a factory or step may use a container of the same tree while its own
    // resolution holds the lock.
    std::shared_ptr<std::recursive_mutex> lock;
    std::unordered_map<Key, std::shared_ptr<detail::Registration>, KeyHash> registrations;
    std::vector<std::shared_ptr<void>> retained;
    // Weak: a child keeps its parent, never the other way round; only tearDown() walks these.
    std::vector<std::weak_ptr<Container>> children;
};

namespace detail {

// One top-level resolution: the container it began on, its graph-scoped instances, and the
// registrations it is in the middle of resolving (for cycle detection and messages).
class Resolution final : public Resolver {
public:
    explicit Resolution(std::shared_ptr<Container> origin) : origin_(std::move(origin)) {}

    std::shared_ptr<Container> container() override { return origin_; }

    // Runs with the tree's lock held.
    std::shared_ptr<void> run(const std::type_info& type, std::string_view name, Requirement requirement) {
        // Each nested lookup starts again at origin_, not where the requesting registration was
        // found, so a parent's factory can receive a dependency registered only in the child. The
        // shared pointer keeps the registration alive even if its factory replaces it.
        const std::shared_ptr<Registration> registration = origin_->find(type, name);
        if (!registration) {
            if (requirement == Requirement::optional) {
                return nullptr;
            }
            base::stopOnBrokenInvariant("di: cannot resolve " + describeService(type, name) +
                                        ": no registration is visible from the resolving container" + path());
        }

        // A kept instance ends the recursion here, so services whose post-construction steps ask
        // for each other can meet objects already built.
        if (std::shared_ptr<void> kept = keptInstance(*registration)) {
            return kept;
        }

        // Only a registration still in its factory proves a cycle, as when A's factory asks for B
        // and B's asks for A. A transient service requested again from its own steps passes, and
        // the depth limit below stops endless nesting.
        for (const Active& active : active_) {
            if (active.registration == registration.get() && active.constructing) {
                base::stopOnBrokenInvariant("di: dependency cycle while resolving " +
                                            describe(*registration) + path());
            }
        }
        if (active_.size() >= maxResolutionDepth) {
            base::stopOnBrokenInvariant("di: resolution of " + describe(*registration) +
                                        " nested more than " + std::to_string(maxResolutionDepth) +
                                        " levels deep; post-construction steps probably form a cycle" +
                                        path());
        }

        active_.push_back({registration.get(), true});
        // Pops on each way out, including the null return and an exception from a factory or step,
        // so active_ matches the calls in progress.
        struct Pop {
            std::vector<Active>& active;
            ~Pop() { active.pop_back(); }
        } pop{active_};

        std::shared_ptr<void> instance = registration->factory(*this);
        if (!instance) {
            if (requirement == Requirement::optional) {
                return nullptr;
            }
            base::stopOnBrokenInvariant("di: cannot resolve " + describe(*registration) +
                                        ": its factory produced no instance" + path());
        }

        // Kept before the steps run, so a step that asks for this service again receives the same
        // instance, unless the scope is transient.
        keep(registration, instance);

        // back() is this call's entry again, since each nested run has popped its own.
        active_.back().constructing = false;
        // A copy: a step may add steps to its own registration.
        const std::vector<ErasedInitStep> steps = registration->initCompleted;
        for (const ErasedInitStep& step : steps) {
            step(*this, instance);
        }
        return instance;
    }

protected:
    std::shared_ptr<void> resolveErased(const std::type_info& type,
                                        std::string_view name,
                                        Requirement requirement) override {
        return run(type, name, requirement);
    }

private:
    struct Active {
        const Registration* registration;
        bool constructing;  // in its factory, as opposed to its post-construction steps
    };

    // Null means there is nothing to reuse: not built yet, a weak instance whose last owner has
    // gone, or a transient service.
    std::shared_ptr<void> keptInstance(const Registration& registration) const {
        switch (registration.scope) {
            case Scope::container:
                return registration.instance;
            case Scope::weak:
                return registration.weakInstance.lock();
            case Scope::graph: {
                auto found = graph_.find(&registration);
                return found == graph_.end() ? nullptr : found->second.instance;
            }
            case Scope::transient:
                return nullptr;
        }
        return nullptr;
    }

    // Container and weak instances are recorded in the registration, where later resolutions find
    // them; graph instances stay in this object and end with it.
    void keep(const std::shared_ptr<Registration>& registration, const std::shared_ptr<void>& instance) {
        switch (registration->scope) {
            case Scope::container:
                registration->instance = instance;
                break;
            case Scope::weak:
                registration->weakInstance = instance;
                break;
            case Scope::graph:
                graph_[registration.get()] = GraphInstance{registration, instance};
                break;
            case Scope::transient:
                break;
        }
    }

    // Lists the outermost request first, as in " (resolution path: A -> B)". A service that was
    // not found has no entry, so the path ends with the one that asked for it.
    std::string path() const {
        if (active_.empty()) {
            return {};
        }
        std::string text = " (resolution path: ";
        for (std::size_t index = 0; index < active_.size(); ++index) {
            if (index > 0) {
                text += " -> ";
            }
            text += describe(*active_[index].registration);
        }
        return text + ")";
    }

    struct GraphInstance {
        std::shared_ptr<Registration> registration;  // keeps the key's address from being reused
        std::shared_ptr<void> instance;
    };

    // Declared first and so destroyed last: the starting container and its ancestors stay alive
    // while graph_ lets go of its instances.
    std::shared_ptr<Container> origin_;
    std::unordered_map<const Registration*, GraphInstance> graph_;
    std::vector<Active> active_;
};

}  // namespace detail

std::shared_ptr<Container> Container::create(std::shared_ptr<Container> parent, Scope defaultScope) {
    auto container = std::shared_ptr<Container>(new Container(std::move(parent), defaultScope));
    // Linking waits until here because a weak pointer to the child needs the shared pointer that
    // owns it. The child's lock is the parent's own, so it guards the parent's list.
    if (container->parent_) {
        std::lock_guard guard(*container->state_->lock);
        auto& siblings = container->parent_->state_->children;
        // Children come and go with every switcher opened; the expired ones are dropped here.
        std::erase_if(siblings, [](const std::weak_ptr<Container>& child) { return child.expired(); });
        siblings.push_back(container);
    }
    return container;
}

Container::Container(std::shared_ptr<Container> parent, Scope defaultScope)
    : parent_(std::move(parent)), defaultScope_(defaultScope), state_(std::make_unique<State>()) {
    state_->lock = parent_ ? parent_->state_->lock : std::make_shared<std::recursive_mutex>();
}

Container::~Container() {
    // Whatever was retained (assemblies with their dispose bags) goes first, while the instances it
    // may refer to still exist; nothing else can reach this container any more.
    auto retained = std::move(state_->retained);
    retained.clear();
}

// Registering the same type and name again replaces the entry in this container only; an
// ancestor's entry is hidden, not changed.
std::shared_ptr<detail::Registration> Container::registerErased(
    const std::type_info& type,
    std::string_view name,
    std::function<std::shared_ptr<void>(Resolver&)> factory) {
    auto registration = std::make_shared<detail::Registration>();
    registration->type = &type;
    registration->name = std::string(name);
    registration->factory = std::move(factory);
    registration->scope = defaultScope_;
    registration->lock = state_->lock;

    // Declared outside the guarded block so that a replaced registration, with any instance only
    // it holds, is destroyed after this guard is released.
    std::shared_ptr<detail::Registration> replaced;
    {
        std::lock_guard guard(*state_->lock);
        auto& slot = state_->registrations[State::Key{std::type_index(type), std::string(name)}];
        replaced = std::move(slot);
        slot = registration;
    }
    return registration;
}

// Takes no lock itself: callers must hold the tree's lock, which covers the ancestors' maps as
// well.
std::shared_ptr<detail::Registration> Container::find(const std::type_info& type,
                                                      std::string_view name) const {
    const State::Key key{std::type_index(type), std::string(name)};
    for (const Container* container = this; container != nullptr; container = container->parent_.get()) {
        auto found = container->state_->registrations.find(key);
        if (found != container->state_->registrations.end()) {
            return found->second;
        }
    }
    return nullptr;
}

// Also true when only an ancestor has the registration.
bool Container::hasRegistration(const std::type_info& type, std::string_view name) const {
    std::lock_guard guard(*state_->lock);
    return find(type, name) != nullptr;
}

// tearDown leaves retained objects alone; they go when the container is destroyed.
void Container::retain(std::shared_ptr<void> object) {
    std::lock_guard guard(*state_->lock);
    state_->retained.push_back(std::move(object));
}

// Drops the container-scoped instances of this container and its living descendants. Registrations
// stay, so a later resolution builds anew, and ancestors are untouched.
void Container::tearDown() {
    // Filled under the lock, emptied after it: the living descendants (so that none ends while its
    // own instances are still being collected) and every kept instance.
    std::vector<std::shared_ptr<Container>> tree;
    std::vector<std::shared_ptr<void>> released;
    {
        std::lock_guard guard(*state_->lock);
        tree.push_back(shared_from_this());
        // The list grows while it is walked, so an index is used: push_back could invalidate
        // iterators. Children are visited before grandchildren.
        for (std::size_t index = 0; index < tree.size(); ++index) {
            State& state = *tree[index]->state_;
            for (auto& [key, registration] : state.registrations) {
                if (registration->instance) {
                    released.push_back(std::move(registration->instance));
                }
            }
            for (const std::weak_ptr<Container>& weakChild : state.children) {
                if (auto child = weakChild.lock()) {
                    tree.push_back(std::move(child));
                }
            }
        }
    }
    // Instances go first, while tree still holds their containers.
    released.clear();
    tree.clear();
}

// Starts a fresh graph for each call, so two separate calls do not share graph-scoped instances.
// Requests made through the resolver given to a factory go to Resolution instead and continue its
// graph.
std::shared_ptr<void> Container::resolveErased(const std::type_info& type,
                                               std::string_view name,
                                               Requirement requirement) {
    // Declared before the lock so that the graph's instances are let go after it is released:
    // their destructors may do anything, including resolving.
    detail::Resolution resolution(shared_from_this());
    std::lock_guard guard(*state_->lock);
    return resolution.run(type, name, requirement);
}

}  // namespace di
