#include "Support/DI/Assembler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using di::Assembler;
using di::Assembly;
using di::Container;
using di::Resolver;
using di::Scope;

struct Text {
    std::string value;
};

// Records its steps; registers one text under its own name and, when loaded, reads the text that
// `reads` names (which a later assembly of the same assembler may register).
class RecordingAssembly : public Assembly {
public:
    RecordingAssembly(std::string name, std::string reads, std::vector<std::string>& log)
        : name_(std::move(name)), reads_(std::move(reads)), log_(log) {}

    void assemble(Container& container) override {
        log_.push_back(name_ + ".assemble");
        container.registerService<Text>(
            [name = name_](Resolver&) { return std::make_shared<Text>(Text{name}); }, name_);
    }

    void loaded(Resolver& resolver) override {
        log_.push_back(name_ + ".loaded:" + (reads_.empty() ? "" : resolver.resolve<Text>(reads_)->value));
    }

private:
    std::string name_;
    std::string reads_;
    std::vector<std::string>& log_;
};

TEST(Assembler, RunsEveryAssembleStepThenEveryLoadedStepInOrder) {
    std::vector<std::string> log;
    Assembler assembler({std::make_shared<RecordingAssembly>("tracker", "shortcut", log),
                         std::make_shared<RecordingAssembly>("shortcut", "tracker", log)});

    EXPECT_EQ(log, (std::vector<std::string>{"tracker.assemble", "shortcut.assemble",
                                             "tracker.loaded:shortcut", "shortcut.loaded:tracker"}));
    EXPECT_EQ(assembler.resolver().resolve<Text>("shortcut")->value, "shortcut");
    EXPECT_EQ(assembler.container()->parent(), nullptr);
    EXPECT_EQ(assembler.container()->defaultScope(), Scope::graph);
}

TEST(Assembler, ApplyAddsAssembliesToTheSameContainer) {
    std::vector<std::string> log;
    Assembler assembler({std::make_shared<RecordingAssembly>("first", "", log)});
    assembler.apply({std::make_shared<RecordingAssembly>("second", "first", log)});

    EXPECT_EQ(log, (std::vector<std::string>{"first.assemble", "first.loaded:", "second.assemble",
                                             "second.loaded:first"}));
    EXPECT_EQ(assembler.assemblies().size(), 2u);
}

// The shared switcher assembly: a container-scoped window controller shared by all switchers, and
// a lifecycle manager alias that only a per-switcher container can satisfy.
struct LifecycleManager {
    virtual ~LifecycleManager() = default;
};
struct CycleLifecycleManager : LifecycleManager {};
struct SharedWindowController {};

class SharedAssembly : public Assembly {
public:
    void assemble(Container& container) override {
        container.autoregister<SharedWindowController>().inObjectScope(Scope::container);
        container.forward<LifecycleManager, CycleLifecycleManager>();
    }
};

class PerSwitcherAssembly : public Assembly {
public:
    void assemble(Container& container) override {
        container.autoregister<CycleLifecycleManager>().inObjectScope(Scope::container);
    }
};

TEST(Assembler, ChildAssemblerBuildsOverItsParentsContainer) {
    Assembler shared({std::make_shared<SharedAssembly>()});
    auto firstSwitcher = std::make_unique<Assembler>(
        std::vector<std::shared_ptr<Assembly>>{std::make_shared<PerSwitcherAssembly>()}, &shared);
    EXPECT_EQ(firstSwitcher->container()->parent(), shared.container());

    // The parent's alias, resolved through the child, finds the child's lifecycle manager; the
    // parent alone cannot supply it.
    auto manager = firstSwitcher->resolver().resolve<LifecycleManager>();
    EXPECT_EQ(manager.get(), firstSwitcher->resolver().resolve<CycleLifecycleManager>().get());
    EXPECT_EQ(shared.resolver().resolveOptional<CycleLifecycleManager>(), nullptr);

    // The next press replaces the per-switcher assembler: its objects go, the shared ones stay.
    auto controller = firstSwitcher->resolver().resolve<SharedWindowController>();
    std::weak_ptr<LifecycleManager> firstManager = manager;
    manager.reset();
    firstSwitcher = std::make_unique<Assembler>(
        std::vector<std::shared_ptr<Assembly>>{std::make_shared<PerSwitcherAssembly>()}, &shared);
    EXPECT_TRUE(firstManager.expired());
    EXPECT_EQ(firstSwitcher->resolver().resolve<SharedWindowController>(), controller);
    // A forced resolution of something missing stops the process, so only an optional one can
    // show here that the new child supplies it.
    EXPECT_NE(firstSwitcher->resolver().resolveOptional<LifecycleManager>(), nullptr);
}

TEST(Assembler, ParentAssemblerNeedNotOutliveItsChild) {
    auto shared = std::make_unique<Assembler>(
        std::vector<std::shared_ptr<Assembly>>{std::make_shared<SharedAssembly>()});
    Assembler child({std::make_shared<PerSwitcherAssembly>()}, shared.get());
    shared.reset();
    EXPECT_NE(child.resolver().resolveOptional<SharedWindowController>(), nullptr);
    auto manager = child.resolver().resolveOptional<LifecycleManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager.get(), child.resolver().resolveOptional<CycleLifecycleManager>().get());
}

// An assembly with state: its "dispose bag" records when it goes.
class StatefulAssembly : public Assembly {
public:
    explicit StatefulAssembly(std::function<void()> onDestroyed) : onDestroyed_(std::move(onDestroyed)) {}
    ~StatefulAssembly() override { onDestroyed_(); }

    void assemble(Container& container) override {
        // The factory refers to the assembly itself, which must therefore outlive the container.
        container.registerService<Text>([this](Resolver&) { return std::make_shared<Text>(Text{label}); });
    }
    void loaded(Resolver&) override { label = "loaded"; }

    std::string label = "assembled";

private:
    std::function<void()> onDestroyed_;
};

TEST(Assembler, AssembliesLiveAsLongAsTheContainer) {
    bool destroyed = false;
    auto assembler = std::make_unique<Assembler>(std::vector<std::shared_ptr<Assembly>>{
        std::make_shared<StatefulAssembly>([&destroyed] { destroyed = true; })});
    auto container = assembler->container();
    auto child = Container::create(container);

    assembler.reset();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(child->resolve<Text>()->value, "loaded");

    container.reset();
    EXPECT_FALSE(destroyed);
    child.reset();
    EXPECT_TRUE(destroyed);
}

// A raiser's window composition: the opener is registered in the parent by its initializer and
// is built against the raiser's child container, whose window controller loads its window once.
struct LibrariesWindowController {
    void windowDidLoad() { ++loads; }
    int loads = 0;
};
struct LibrariesWindowOpener {
    explicit LibrariesWindowOpener(std::shared_ptr<LibrariesWindowController> controller)
        : librariesWindowController(std::move(controller)) {}
    std::shared_ptr<LibrariesWindowController> librariesWindowController;
};

class LibrariesAssembly : public Assembly {
public:
    void assemble(Container& container) override {
        container.autoregister<LibrariesWindowController>()
            .inObjectScope(Scope::container)
            .initCompleted([](Resolver&, std::shared_ptr<LibrariesWindowController> controller) {
                controller->windowDidLoad();
            });
    }
};

TEST(Assembler, AssemblerOverAnExistingChildContainer) {
    auto aboutContainer = Container::create();
    aboutContainer->autoregister<LibrariesWindowOpener, LibrariesWindowOpener, LibrariesWindowController>();

    Assembler librariesAssembler(Container::create(aboutContainer), {std::make_shared<LibrariesAssembly>()});
    auto opener = librariesAssembler.resolver().resolve<LibrariesWindowOpener>();
    auto again = librariesAssembler.resolver().resolve<LibrariesWindowOpener>();

    EXPECT_NE(opener, again);
    EXPECT_EQ(opener->librariesWindowController, again->librariesWindowController);
    EXPECT_EQ(opener->librariesWindowController->loads, 1);
    EXPECT_EQ(librariesAssembler.container()->parent(), aboutContainer);
}

TEST(Assembler, LoadedStepResolvesThroughTheAssemblersContainer) {
    struct Probe : Assembly {
        void assemble(Container&) override {}
        void loaded(Resolver& resolver) override { seen = resolver.container(); }
        std::shared_ptr<Container> seen;
    };
    auto probe = std::make_shared<Probe>();
    Assembler assembler({probe});
    EXPECT_EQ(probe->seen, assembler.container());
    probe->seen.reset();  // the container holds the probe: break the cycle
}

}  // namespace
