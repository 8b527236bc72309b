/*
 * Checks the container through its public calls: tests build small trees of containers, register
 * factories that leave a trace (a serial number, an origin string, a list of steps), resolve, and
 * compare pointers or traces. Equal pointers mean one shared instance, while weak pointers show
 * when an instance or a whole container has gone. Many factories capture a test's locals by
 * reference, so those locals must outlive the last resolution that runs the factory. Failures of
 * forced resolutions are checked as death tests, because they stop the process. The thread tests
 * start their threads together on a latch and judge the outcome after joining them.
 */
#include "Support/DI/Container.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

using di::Container;
using di::Resolver;
using di::Scope;

// A service that numbers its instances, so tests can tell "same" from "equal".
struct Leaf {
    explicit Leaf(int serial) : serial(serial) {}
    int serial;
};

// Holds two resolutions made inside one factory call, which is what tells graph scope (both
// pointers equal) from transient scope (two instances).
struct Pair {
    std::shared_ptr<Leaf> first;
    std::shared_ptr<Leaf> second;
};

// `made` is captured by reference, so it must outlive every resolution of Leaf through the
// returned container. It is incremented before use, so the first Leaf has serial 1. Pair keeps the
// container's default scope, graph, whatever `scope` is given to Leaf.
std::shared_ptr<Container> containerWithLeaf(Scope scope, int& made) {
    auto container = Container::create();
    container->registerService<Leaf>([&made](Resolver&) { return std::make_shared<Leaf>(++made); })
        .inObjectScope(scope);
    container->registerService<Pair>([](Resolver& r) {
        // The braces evaluate left to right, so with transient scope in a fresh container `first`
        // gets serial 1 and `second` gets serial 2.
        return std::make_shared<Pair>(Pair{r.resolve<Leaf>(), r.resolve<Leaf>()});
    });
    return container;
}

// One row of expectations per scope. The three flags ask about ever longer lifetimes: inside one
// resolution, across resolutions while somebody holds the instance, and after nobody outside the
// container does.
struct ScopeCase {
    Scope scope;
    // Serves both as the printed parameter and as the suffix of the generated test name, so it
    // must be unique among the rows and made of characters that a test name allows.
    const char* label;
    bool sameWithinOneResolution;
    bool sameAcrossResolutionsWhileHeld;
    bool sameAfterEveryHolderLetGo;
};

// Tests are listed by name, never by the bytes of their parameter.
void PrintTo(const ScopeCase& c, std::ostream* os) {
    *os << c.label;
}

class ContainerScopes : public testing::TestWithParam<ScopeCase> {};

// The serials show the difference. Graph: the pair shares 1, `again` is 2, the last Leaf is 3.
// Transient: the pair gets 1 and 2, then come 3 and 4. Weak: 1 is shared until both holders let
// go, then 2 is made. Container: 1 throughout.
TEST_P(ContainerScopes, KeepInstancesForTheirScope) {
    const ScopeCase& c = GetParam();
    int made = 0;
    auto container = containerWithLeaf(c.scope, made);

    auto pair = container->resolve<Pair>();
    EXPECT_EQ(pair->first == pair->second, c.sameWithinOneResolution);

    // `pair` must still be held here; otherwise a weak-scoped Leaf would already be gone and this
    // would test the last case instead.
    auto again = container->resolve<Leaf>();
    EXPECT_EQ(again == pair->first, c.sameAcrossResolutionsWhileHeld);

    // The serial is copied before the holders let go, because a pointer comparison would prove
    // nothing afterwards: a new Leaf may be allocated at the address of the old one.
    const int heldSerial = again->serial;
    pair.reset();
    again.reset();
    EXPECT_EQ(container->resolve<Leaf>()->serial == heldSerial, c.sameAfterEveryHolderLetGo);
}

// In every row the true values come first and the false ones follow: an instance that outlasts a
// longer span also outlasts the shorter ones.
INSTANTIATE_TEST_SUITE_P(AllScopes,
                         ContainerScopes,
                         testing::Values(ScopeCase{Scope::container, "container", true, true, true},
                                         ScopeCase{Scope::graph, "graph", true, false, false},
                                         ScopeCase{Scope::transient, "transient", false, false, false},
                                         ScopeCase{Scope::weak, "weak", true, true, false}),
                         [](const testing::TestParamInfo<ScopeCase>& info) { return info.param.label; });

TEST(ContainerScope, GraphInstancesAreReleasedWhenTheResolutionEnds) {
    int made = 0;
    auto container = containerWithLeaf(Scope::graph, made);
    std::weak_ptr<Leaf> leaf;
    container->registerService<int>([&leaf](Resolver& r) {
        // The weak pointer takes no ownership and the temporary returned by resolve ends with this
        // statement, so from here on nothing in the factory keeps the Leaf alive.
        leaf = r.resolve<Leaf>();
        return std::make_shared<int>(0);
    });
    // The int that comes back holds no Leaf, so if `leaf` has not expired after this call,
    // something in the container still owns it.
    container->resolve<int>();
    EXPECT_TRUE(leaf.expired());
}

// root <- a <- b <- c, with a sibling of b.
struct Chain {
    // Members are initialized in declaration order and each container takes an earlier one as its
    // parent, so these lines cannot be reordered. A child owns its parent: resetting `a` here does
    // not destroy it while `b` or `sibling` lives.
    std::shared_ptr<Container> root = Container::create();
    std::shared_ptr<Container> a = Container::create(root);
    std::shared_ptr<Container> b = Container::create(a);
    std::shared_ptr<Container> c = Container::create(b);
    std::shared_ptr<Container> sibling = Container::create(a);
};

TEST(ContainerScope, ContainerInstanceIsSharedByEveryDescendantAndLivesWithItsRegistration) {
    Chain chain;
    int made = 0;
    chain.a->registerService<Leaf>([&made](Resolver&) { return std::make_shared<Leaf>(++made); })
        .inObjectScope(Scope::container);

    // First made through the deepest container; then every container below `a` sees that one.
    auto first = chain.c->resolve<Leaf>();
    EXPECT_EQ(chain.a->resolve<Leaf>(), first);
    EXPECT_EQ(chain.b->resolve<Leaf>(), first);
    EXPECT_EQ(chain.sibling->resolve<Leaf>(), first);
    EXPECT_EQ(made, 1);
    // Lookup goes from a container up to its ancestors, never down, so the root does not see what
    // `a` registered.
    EXPECT_EQ(chain.root->resolveOptional<Leaf>(), nullptr);

    // The instance is kept in `a`, not in `c` where it was first resolved.
    std::weak_ptr<Leaf> observed = first;
    // The test's own share must go first, or `observed` would stay alive whatever the containers
    // did.
    first.reset();
    chain.c.reset();
    chain.b.reset();
    EXPECT_FALSE(observed.expired());
    // `sibling` owns `a` through its parent pointer, so both handles must go before `a`, its
    // registration and the kept Leaf are destroyed.
    chain.sibling.reset();
    chain.a.reset();
    EXPECT_TRUE(observed.expired());
}

struct Dependency {
    std::string origin;
};

struct Consumer {
    std::shared_ptr<Dependency> dependency;
};

// Consumer has the default graph scope, so each resolve call builds a new one and looks Dependency
// up again from the container it was called on. From `a` the lookup passes on to the root, while
// from `c` it stops at `b`, whose registration hides the root's.
TEST(ContainerResolution, AncestorRegistrationResolvesItsDependenciesThroughTheResolvingContainer) {
    Chain chain;
    chain.root->autoregister<Consumer, Consumer, Dependency>();
    chain.root->registerService<Dependency>(
        [](Resolver&) { return std::make_shared<Dependency>(Dependency{"root"}); });
    chain.b->registerService<Dependency>(
        [](Resolver&) { return std::make_shared<Dependency>(Dependency{"b"}); });

    EXPECT_EQ(chain.root->resolve<Consumer>()->dependency->origin, "root");
    EXPECT_EQ(chain.a->resolve<Consumer>()->dependency->origin, "root");
    EXPECT_EQ(chain.b->resolve<Consumer>()->dependency->origin, "b");
    EXPECT_EQ(chain.c->resolve<Consumer>()->dependency->origin, "b");
}

TEST(ContainerResolution, EveryLevelOfADependencyChainStaysWithTheResolvingContainer) {
    // The outer service lives in the root, its dependency in the middle, and that one's dependency
    // only in the deepest container: still resolvable through the deepest container.
    Chain chain;
    struct Middle {
        std::shared_ptr<Dependency> dependency;
    };
    struct Outer {
        std::shared_ptr<Middle> middle;
        std::shared_ptr<Container> resolvedThrough;
    };
    // r.container() is the container on which the resolution began, not the root that holds this
    // registration. The Outer made here therefore shares ownership of that container for as long
    // as it lives.
    chain.root->registerService<Outer>([](Resolver& r) {
        return std::make_shared<Outer>(Outer{r.resolve<Middle>(), r.container()});
    });
    chain.a->autoregister<Middle, Middle, Dependency>();
    chain.c->registerService<Dependency>(
        [](Resolver&) { return std::make_shared<Dependency>(Dependency{"c"}); });

    // The path is Outer found in the root, Middle found in `a`, Dependency found in `c`, and each
    // lookup starts again from `c`. Had the second lookup started from `a`, it could not have
    // reached the Dependency below it.
    auto outer = chain.c->resolve<Outer>();
    EXPECT_EQ(outer->middle->dependency->origin, "c");
    EXPECT_EQ(outer->resolvedThrough, chain.c);
}

TEST(ContainerResolution, ContainerScopedAncestorServiceIsMadeWithTheFirstResolvingContainer) {
    // Made once, through the descendant that supplies its dependency; every container then gets
    // that instance, the registering one included.
    Chain chain;
    chain.root->autoregister<Consumer, Consumer, Dependency>().inObjectScope(Scope::container);
    chain.b->registerService<Dependency>(
        [](Resolver&) { return std::make_shared<Dependency>(Dependency{"b"}); });

    // This must be the first resolution of Consumer: the root sees no Dependency, so a first,
    // forced resolution there would stop the process.
    auto consumer = chain.c->resolve<Consumer>();
    EXPECT_EQ(consumer->dependency->origin, "b");
    // The instance is already kept by the root's registration, so the factory does not run again
    // and the root needs no Dependency of its own.
    EXPECT_EQ(chain.root->resolve<Consumer>(), consumer);
}

TEST(ContainerResolutionDeathTest,
     AncestorServiceWhoseDependencyOnlyADescendantSuppliesStopsWhenResolvedAbove) {
    // In this style the child process starts the test binary afresh and runs this test up to the
    // death statement, instead of continuing from a fork, which is unreliable once other threads
    // exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Chain chain;
    chain.root->autoregister<Consumer, Consumer, Dependency>();
    chain.c->registerService<Dependency>(
        [](Resolver&) { return std::make_shared<Dependency>(Dependency{"c"}); });
    // Resolving through `c` first shows that the registration itself works, so the death below
    // comes from the container it is resolved through.
    EXPECT_EQ(chain.c->resolve<Consumer>()->dependency->origin, "c");
    // The pattern is a regular expression, so the parentheses of the anonymous namespace are
    // escaped, with the backslash doubled for the string literal. The missing service is named
    // first, then the service that asked for it.
    EXPECT_DEATH(chain.b->resolve<Consumer>(),
                 "cannot resolve '\\(anonymous namespace\\)::Dependency': no registration.*"
                 "resolution path: '\\(anonymous namespace\\)::Consumer'");
}

TEST(ContainerResolution, DefaultScopeIsTheRegisteringContainers) {
    auto root = Container::create(nullptr, Scope::container);
    auto child = Container::create(root, Scope::transient);
    int made = 0;
    root->registerService<Leaf>([&made](Resolver&) { return std::make_shared<Leaf>(++made); });
    child->registerService<int>([](Resolver&) { return std::make_shared<int>(0); });

    // Leaf is resolved through the transient child but registered in the root, so the root's
    // default applies and both calls give one instance.
    EXPECT_EQ(child->resolve<Leaf>(), child->resolve<Leaf>());
    // Both temporaries live until the comparison is done, so two different instances cannot happen
    // to share an address.
    EXPECT_NE(child->resolve<int>(), child->resolve<int>());
    EXPECT_EQ(made, 1);
}

// The type and the name must both match, and the nearest container that has the pair wins. The
// child's "reverse" registration hides the root's for the child alone.
TEST(ContainerNames, NamedRegistrationsAreFoundOnlyByTheirName) {
    auto root = Container::create();
    auto child = Container::create(root);
    root->registerService<Dependency>(
        [](Resolver&) { return std::make_shared<Dependency>(Dependency{"root next"}); },
        "switcherCycleHotkeyActionFactory");
    root->registerService<Dependency>(
        [](Resolver&) { return std::make_shared<Dependency>(Dependency{"root previous"}); },
        "reverseSwitcherCycleHotkeyActionFactory");
    child->registerService<Dependency>(
        [](Resolver&) { return std::make_shared<Dependency>(Dependency{"child previous"}); },
        "reverseSwitcherCycleHotkeyActionFactory");

    EXPECT_EQ(child->resolve<Dependency>("switcherCycleHotkeyActionFactory")->origin, "root next");
    EXPECT_EQ(child->resolve<Dependency>("reverseSwitcherCycleHotkeyActionFactory")->origin,
              "child previous");
    EXPECT_EQ(root->resolve<Dependency>("reverseSwitcherCycleHotkeyActionFactory")->origin, "root previous");
    // Only named registrations exist, and an unnamed request does not fall back to one of them.
    EXPECT_EQ(child->resolveOptional<Dependency>(), nullptr);
    EXPECT_EQ(child->resolveOptional<Dependency>("other"), nullptr);
    EXPECT_FALSE(child->hasRegistration<Dependency>());
    EXPECT_TRUE(child->hasRegistration<Dependency>("switcherCycleHotkeyActionFactory"));

    // The same name under another type is another registration.
    EXPECT_EQ(child->resolveOptional<Leaf>("switcherCycleHotkeyActionFactory"), nullptr);
}

TEST(ContainerNames, RegisteringAgainReplacesTheEarlierRegistration) {
    auto container = Container::create();
    container
        ->registerService<Dependency>(
            [](Resolver&) { return std::make_shared<Dependency>(Dependency{"first"}); })
        .inObjectScope(Scope::container);
    // Resolving before the replacement matters: it leaves a container-scoped "first" kept by the
    // old registration, and that instance must not answer the request made after the second
    // registration.
    EXPECT_EQ(container->resolve<Dependency>()->origin, "first");
    container->registerService<Dependency>(
        [](Resolver&) { return std::make_shared<Dependency>(Dependency{"second"}); });
    EXPECT_EQ(container->resolve<Dependency>()->origin, "second");
}

// Abstractions implemented by one controller, as an appearance setting is read and written.
struct GetsValue {
    virtual ~GetsValue() = default;
    virtual int value() const = 0;
};
struct SetsValue {
    virtual ~SetsValue() = default;
    virtual void setValue(int value) = 0;
};
// With two polymorphic bases, a pointer to the SetsValue part generally has another address than
// the object itself. Comparisons therefore cast to a common type first, and a service pointer must
// be converted to its abstraction before its type is erased.
struct ValueController : GetsValue, SetsValue {
    int value() const override { return current; }
    void setValue(int value) override { current = value; }
    int current = 0;
};

TEST(ContainerAliases, AbstractionsResolveToTheConcreteInstance) {
    auto root = Container::create();
    // Nothing in the test holds the container in the middle; the child keeps it alive as its
    // parent.
    auto child = Container::create(Container::create(root));
    root->autoregister<ValueController>().inObjectScope(Scope::container);
    root->forward<GetsValue, ValueController>();
    root->forward<SetsValue, ValueController>();

    // The write goes through one alias from two levels below and the read through the other alias
    // at the root. The 7 comes back only if both reach one ValueController.
    child->resolve<SetsValue>()->setValue(7);
    EXPECT_EQ(root->resolve<GetsValue>()->value(), 7);
    EXPECT_EQ(dynamic_cast<ValueController*>(child->resolve<GetsValue>().get()),
              root->resolve<ValueController>().get());
}

TEST(ContainerAliases, NamedAliasOfAContainerScopedStoreIsTheSameInstance) {
    auto tracker = Container::create();
    auto switcher = Container::create(tracker);
    tracker->autoregister<ValueController>().inObjectScope(Scope::container);
    // forward() makes an alias transient, and this overrides it. The alias then keeps a pointer of
    // its own, which still leads to the one instance because the concrete service is
    // container-scoped too.
    tracker->forward<GetsValue, ValueController>("lastFocusWindowDataStore").inObjectScope(Scope::container);

    auto throughAlias = switcher->resolve<GetsValue>("lastFocusWindowDataStore");
    EXPECT_EQ(throughAlias.get(), static_cast<GetsValue*>(tracker->resolve<ValueController>().get()));
    EXPECT_EQ(tracker->resolveOptional<GetsValue>(), nullptr);
}

// Building Both resolves the concrete service first and the alias second within one resolution, so
// the alias's nested request finds the ValueController already made for that graph. Two separate
// top-level calls have separate graphs and give different instances.
TEST(ContainerAliases, AliasOfAGraphScopedServiceFollowsItsGraph) {
    auto container = Container::create();
    container->autoregister<ValueController>();
    container->forward<GetsValue, ValueController>();
    struct Both {
        std::shared_ptr<ValueController> concrete;
        std::shared_ptr<GetsValue> alias;
    };
    container->autoregister<Both, Both, ValueController, GetsValue>();

    auto both = container->resolve<Both>();
    EXPECT_EQ(both->alias.get(), static_cast<GetsValue*>(both->concrete.get()));
    EXPECT_NE(container->resolve<GetsValue>(), container->resolve<GetsValue>());
}

// A minimal subject and the observable seen through it.
struct Subject {
    void send(bool value) {
        for (auto& observer : observers) {
            observer(value);
        }
    }
    std::vector<std::function<void(bool)>> observers;
};
struct Observable {
    // Inside the initializer `subject` means the parameter, which is moved into the member of the
    // same name. The Observable then shares ownership, so the Subject lives at least as long as it
    // does.
    explicit Observable(std::shared_ptr<Subject> subject) : subject(std::move(subject)) {}
    void subscribe(std::function<void(bool)> observer) { subject->observers.push_back(std::move(observer)); }
    std::shared_ptr<Subject> subject;
};

// Container scope on Subject is what connects the two ends. With graph scope, each later
// resolve<Subject>() would return a new Subject with no observers, and `received` would stay
// empty.
TEST(ContainerAliases, ObservableAliasOfASubjectDeliversWhatTheSubjectSends) {
    auto shared = Container::create();
    auto perSwitcher = Container::create(shared);
    shared->registerService<Subject>([](Resolver&) { return std::make_shared<Subject>(); })
        .inObjectScope(Scope::container);
    shared
        ->registerService<Observable>(
            [](Resolver& r) { return std::make_shared<Observable>(r.resolve<Subject>()); })
        .inObjectScope(Scope::container);

    std::vector<bool> received;
    perSwitcher->resolve<Observable>()->subscribe([&received](bool value) { received.push_back(value); });
    EXPECT_EQ(perSwitcher->resolve<Observable>(), shared->resolve<Observable>());
    shared->resolve<Subject>()->send(true);
    shared->resolve<Subject>()->send(false);
    EXPECT_EQ(received, (std::vector<bool>{true, false}));
}

struct WindowController {
    void windowDidLoad() { ++loads; }
    int loads = 0;
    std::string window;
};

TEST(ContainerInitCompleted, RunsOncePerInstanceInOrderWithTheResolvingContainer) {
    auto parent = Container::create();
    auto child = Container::create(parent);
    std::vector<std::string> steps;
    parent
        ->registerService<WindowController>([&steps](Resolver&) {
            steps.push_back("factory");
            return std::make_shared<WindowController>();
        })
        .inObjectScope(Scope::container)
        .initCompleted([&steps](Resolver& r, std::shared_ptr<WindowController> controller) {
            steps.push_back("inject");
            // Dependency is registered in the child alone, so this succeeds only because the
            // callback is given the resolving container, not the parent that holds the
            // registration.
            controller->window = r.resolve<Dependency>()->origin;
        })
        .initCompleted([&steps](Resolver&, std::shared_ptr<WindowController> controller) {
            steps.push_back("windowDidLoad");
            controller->windowDidLoad();
        });
    child->registerService<Dependency>(
        [](Resolver&) { return std::make_shared<Dependency>(Dependency{"child window"}); });

    // The first resolution must go through the child, since it is the one that runs the factory
    // and both callbacks. The two resolutions after it return the kept instance and must add
    // nothing to `steps` or `loads`.
    auto controller = child->resolve<WindowController>();
    EXPECT_EQ(child->resolve<WindowController>(), controller);
    EXPECT_EQ(parent->resolve<WindowController>(), controller);
    EXPECT_EQ(controller->loads, 1);
    EXPECT_EQ(controller->window, "child window");
    EXPECT_EQ(steps, (std::vector<std::string>{"factory", "inject", "windowDidLoad"}));
}

// The cycle is allowed because Parent already exists when its callback runs. The request for Child
// runs the Child factory, which asks for Parent and gets the instance of the current graph instead
// of starting another one.
TEST(ContainerInitCompleted, PropertyInjectionMayReferBackToTheInstanceBeingCompleted) {
    struct Child;
    struct Parent {
        std::shared_ptr<Child> child;
    };
    struct Child {
        // A weak pointer, because Parent owns Child: a shared one would make the two keep each
        // other alive after the container is gone.
        std::weak_ptr<Parent> parent;
    };
    auto container = Container::create();
    container->registerService<Parent>([](Resolver&) { return std::make_shared<Parent>(); })
        .initCompleted(
            [](Resolver& r, std::shared_ptr<Parent> parent) { parent->child = r.resolve<Child>(); });
    container->registerService<Child>([](Resolver& r) {
        auto child = std::make_shared<Child>();
        child->parent = r.resolve<Parent>();
        return child;
    });

    auto parent = container->resolve<Parent>();
    ASSERT_NE(parent->child, nullptr);
    EXPECT_EQ(parent->child->parent.lock(), parent);
}

TEST(ContainerAutoregister, ResolvesArgumentsByTypeInOrder) {
    struct First {};
    struct Second {};
    struct Service {
        virtual ~Service() = default;
    };
    // The constructor takes its arguments in the order in which the dependencies are listed at the
    // registration, after the implementation type.
    struct Impl : Service {
        Impl(std::shared_ptr<First> first, std::shared_ptr<Second> second)
            : first(std::move(first)), second(std::move(second)) {}
        std::shared_ptr<First> first;
        std::shared_ptr<Second> second;
    };
    auto container = Container::create();
    std::vector<std::string> order;
    container->registerService<First>([&order](Resolver&) {
        order.push_back("first");
        return std::make_shared<First>();
    });
    container->registerService<Second>([&order](Resolver&) {
        order.push_back("second");
        return std::make_shared<Second>();
    });
    container->autoregister<Service, Impl, First, Second>("named");

    // The cast back to Impl works because Service has a virtual destructor, which makes it
    // polymorphic.
    auto service = std::dynamic_pointer_cast<Impl>(container->resolve<Service>("named"));
    ASSERT_NE(service, nullptr);
    EXPECT_NE(service->first, nullptr);
    EXPECT_NE(service->second, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST(ContainerOptional, YieldsNothingForAMissingServiceOrAFactoryThatProducesNothing) {
    auto container = Container::create();
    // The registration is there but its factory returns null, so an optional resolution gives the
    // same answer as for a service never registered.
    container->registerService<Dependency>([](Resolver&) { return std::shared_ptr<Dependency>(); });
    EXPECT_EQ(container->resolveOptional<Leaf>(), nullptr);
    EXPECT_EQ(container->resolveOptional<Dependency>(), nullptr);

    // An optional dependency inside a factory: the status menu's feedback displayer.
    container->registerService<Consumer>([](Resolver& r) {
        // Nothing is registered under "feedback", and the unnamed Dependency above does not stand
        // in for it. The request is optional, so the Consumer is still made, with a null member.
        return std::make_shared<Consumer>(Consumer{r.resolveOptional<Dependency>("feedback")});
    });
    auto consumer = container->resolve<Consumer>();
    ASSERT_NE(consumer, nullptr);
    EXPECT_EQ(consumer->dependency, nullptr);
}

// The shapes a composition takes: a starter kept by the root that builds a child container on it
// and keeps both, and a child service that refers back to that starter.
struct ChildStarter {
    std::shared_ptr<Container> parentContainer;
    std::shared_ptr<Container> child;
};
struct BackReference {
    std::shared_ptr<ChildStarter> starter;
};

TEST(ContainerTearDown, EndsATreeWhoseServicesHoldTheirOwnContainers) {
    auto root = Container::create();
    root->registerService<ChildStarter>([](Resolver& r) {
            auto starter = std::make_shared<ChildStarter>();
            starter->parentContainer = r.container();
            starter->child = Container::create(starter->parentContainer);
            // This only registers the back reference. Its ChildStarter is looked up later, from
            // the child up to the root, by which time the root already keeps the starter; asking
            // for it inside this factory would request a starter still being made.
            starter->child->autoregister<BackReference, BackReference, ChildStarter>().inObjectScope(
                Scope::container);
            return starter;
        })
        .inObjectScope(Scope::container);
    auto starter = root->resolve<ChildStarter>();
    // Resolving the back reference closes the ownership loop, as the child now keeps an instance
    // that owns the starter.
    auto backReference = starter->child->resolve<BackReference>();
    ASSERT_EQ(backReference->starter, starter);

    std::weak_ptr<Container> weakRoot = root;
    // The child is reachable only through the starter, so it must be observed before the starter
    // is let go.
    std::weak_ptr<Container> weakChild = starter->child;
    std::weak_ptr<BackReference> weakBackReference = backReference;
    // With the test's own shares gone, the tree alone keeps these objects alive, and what happens
    // to them next is due to tearDown() and the release of the root.
    starter.reset();
    backReference.reset();

    // root -> starter -> child -> back reference -> starter, and child -> root: only the owner's
    // tear-down ends it.
    root->tearDown();
    root.reset();
    EXPECT_TRUE(weakRoot.expired());
    EXPECT_TRUE(weakChild.expired());
    EXPECT_TRUE(weakBackReference.expired());
}

TEST(ContainerTearDown, KeepsRegistrationsAndMakesInstancesAnewAfterwards) {
    Chain chain;
    int made = 0;
    chain.b->registerService<Leaf>([&made](Resolver&) { return std::make_shared<Leaf>(++made); })
        .inObjectScope(Scope::container);
    // The returned shared pointer ends with this statement, so afterwards only the registration in
    // `b` keeps the Leaf.
    std::weak_ptr<Leaf> first = chain.c->resolve<Leaf>();
    ASSERT_FALSE(first.expired());

    // Torn down from the root: the instance kept two levels below goes too.
    chain.root->tearDown();
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(chain.c->resolve<Leaf>()->serial, 2);
    // Still 2 and not 3: the instance made anew is again kept by the registration and shared.
    EXPECT_EQ(chain.b->resolve<Leaf>()->serial, 2);
}

// Sets the death test style before each test of the suite. The suite name ends in DeathTest, which
// makes GoogleTest run it ahead of suites without that ending, such as those that start threads.
class ContainerDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ContainerDeathTest, MissingServiceStopsTheProcessNamingTypeAndName) {
    // The container has an empty parent, so the failure comes after the whole chain was searched.
    auto container = Container::create(Container::create());
    EXPECT_DEATH(container->resolve<Leaf>(),
                 "cannot resolve '\\(anonymous namespace\\)::Leaf': no registration");
    EXPECT_DEATH(container->resolve<Leaf>("windowTrackerScheduler"),
                 "cannot resolve '\\(anonymous namespace\\)::Leaf' named \"windowTrackerScheduler\"");
}

TEST_F(ContainerDeathTest, MissingDependencyNamesThePathThatNeededIt) {
    auto container = Container::create();
    // Consumer is registered under a name, so that the expected message shows the path carrying
    // names as well as types.
    container->autoregister<Consumer, Consumer, Dependency>("outer");
    EXPECT_DEATH(container->resolve<Consumer>("outer"),
                 "cannot resolve '\\(anonymous namespace\\)::Dependency'.*resolution path: "
                 "'\\(anonymous namespace\\)::Consumer' named \"outer\"");
}

TEST_F(ContainerDeathTest, ForcedResolutionOfAFactoryThatProducesNothingStops) {
    auto container = Container::create();
    // Unlike a missing service, this one has a registration, so the message must blame the
    // factory.
    container->registerService<Dependency>([](Resolver&) { return std::shared_ptr<Dependency>(); });
    EXPECT_DEATH(container->resolve<Dependency>(),
                 "'\\(anonymous namespace\\)::Dependency': its factory produced no instance");
}

// A's factory asks for B before any A exists, and B's factory asks for A again. There is no
// instance to hand back, unlike with a request made from an initCompleted callback, so the
// resolution has to stop.
TEST_F(ContainerDeathTest, ConstructorCycleStopsInsteadOfOverflowingTheStack) {
    struct A {};
    struct B {};
    auto container = Container::create();
    container->registerService<A>([](Resolver& r) {
        r.resolve<B>();
        return std::make_shared<A>();
    });
    container->registerService<B>([](Resolver& r) {
        r.resolve<A>();
        return std::make_shared<B>();
    });
    EXPECT_DEATH(container->resolve<A>(), "dependency cycle");
}

TEST(ContainerThreads, ContainerScopedServiceIsMadeOnceWhenManyThreadsResolveItThroughDifferentChildren) {
    constexpr int threadCount = 8;
    constexpr int rounds = 100;
    for (int round = 0; round < rounds; ++round) {
        auto root = Container::create();
        std::atomic<int> made = 0;
        root->registerService<Leaf>([&made](Resolver&) { return std::make_shared<Leaf>(++made); })
            .inObjectScope(Scope::container);

        std::vector<std::shared_ptr<Container>> children;
        for (int index = 0; index < threadCount; ++index) {
            // Each thread gets its own grandchild of the root, with a parent of its own in
            // between, so the threads have nothing but the root in common.
            children.push_back(Container::create(Container::create(root)));
        }
        // Sized in advance, so each thread writes an element of its own and the vector never
        // reallocates while they run.
        std::vector<std::shared_ptr<Leaf>> results(threadCount);
        std::latch start(threadCount);
        std::vector<std::thread> threads;
        for (int index = 0; index < threadCount; ++index) {
            // `index` is captured by value because the loop changes it while threads are starting.
            // The rest is captured by reference and outlives the threads, which are joined in the
            // same round.
            threads.emplace_back([&, index] {
                start.arrive_and_wait();
                results[index] = children[index]->resolve<Leaf>();
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        // The check comes after the joins: a failing ASSERT returns from the test, and destroying
        // a thread that is still joinable would terminate the process.
        ASSERT_EQ(made.load(), 1);
        for (const auto& result : results) {
            ASSERT_EQ(result, results.front());
        }
    }
}

TEST(ContainerThreads, ResolutionsReachingAcrossParentAndChildFromBothEndsFinish) {
    // One thread resolves through the child a parent service that needs a child service; the other
    // resolves through the parent a service whose factory asks the child container directly.
    auto parent = Container::create();
    auto child = Container::create(parent);
    // The parent's factory must not own the child: the child owns its parent, so a shared pointer
    // here would keep both alive for good.
    std::weak_ptr<Container> weakChild = child;
    parent->autoregister<Consumer, Consumer, Dependency>();
    child->registerService<Dependency>(
        [](Resolver&) { return std::make_shared<Dependency>(Dependency{"child"}); });
    parent->registerService<Leaf>([weakChild](Resolver&) {
        // This starts a second resolution, on the child, while the one on the parent is still
        // running on the same thread. It relies on the tree's single recursive lock; with one lock
        // per container, the two threads would take them in opposite orders and could block each
        // other.
        auto consumer = weakChild.lock()->resolve<Consumer>();
        // The origin is "child", five characters long, so the serial is 5, the value that the
        // second thread checks for.
        return std::make_shared<Leaf>(static_cast<int>(consumer->dependency->origin.size()));
    });

    constexpr int iterations = 2000;
    std::latch start(2);
    std::atomic<int> finished = 0;
    std::thread throughChild([&] {
        start.arrive_and_wait();
        for (int index = 0; index < iterations; ++index) {
            if (child->resolve<Consumer>()->dependency->origin == "child") {
                ++finished;
            }
        }
    });
    std::thread throughParent([&] {
        start.arrive_and_wait();
        for (int index = 0; index < iterations; ++index) {
            if (parent->resolve<Leaf>()->serial == 5) {
                ++finished;
            }
        }
    });
    // A deadlock would show as a test that never returns from here, not as a failed expectation.
    throughChild.join();
    throughParent.join();
    EXPECT_EQ(finished.load(), 2 * iterations);
}

TEST(ContainerThreads, WeakScopedServiceIsSharedByConcurrentHolders) {
    auto container = Container::create();
    std::atomic<int> made = 0;
    container->registerService<Leaf>([&made](Resolver&) { return std::make_shared<Leaf>(++made); })
        .inObjectScope(Scope::weak);
    // This share keeps the weak-scoped instance alive for the whole test. Without it, the Leaf
    // could expire between two rounds and `made` could rise above 1.
    auto held = container->resolve<Leaf>();

    constexpr int threadCount = 4;
    std::latch start(threadCount);
    std::atomic<int> same = 0;
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int round = 0; round < 500; ++round) {
                if (container->resolve<Leaf>() == held) {
                    ++same;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Four threads with 500 rounds each give 2000 matches, so a single differing instance fails
    // the test.
    EXPECT_EQ(same.load(), threadCount * 500);
    EXPECT_EQ(made.load(), 1);
}

}  // namespace
