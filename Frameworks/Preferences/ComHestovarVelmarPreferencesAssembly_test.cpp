#include "Frameworks/Preferences/ComHestovarVelmarPreferencesAssembly.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Support/DI/Assembler.h"
#include "Support/DI/Container.h"

namespace preferences {
namespace {

// Stand-ins of what the program's own assemblies put in the root container before this one joins.
struct HotkeyStoreStandIn {};
struct RecorderViewInjectorStandIn {
    explicit RecorderViewInjectorStandIn(std::shared_ptr<HotkeyStoreStandIn> store)
        : store(std::move(store)) {}
    std::shared_ptr<HotkeyStoreStandIn> store;
};

class ProgramAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override {
        // Container scope gives one shared store, which the pointer comparison in the test relies
        // on.
        container.autoregister<HotkeyStoreStandIn>().inObjectScope(di::Scope::container);
        container
            .autoregister<RecorderViewInjectorStandIn, RecorderViewInjectorStandIn, HotkeyStoreStandIn>();
    }
};

TEST(ComHestovarVelmarPreferencesAssembly, JoinsLastWithoutReplacingWhatTheProgramRegistered) {
    const std::vector<std::shared_ptr<di::Assembly>> assemblies{
        std::make_shared<ProgramAssembly>(), std::make_shared<ComHestovarVelmarPreferencesAssembly>()};
    // The order of the list matters: the assembly under test comes second, where a registration of
    // its own could displace an earlier one.
    di::Assembler assembler(assemblies);

    auto store = assembler.resolver().resolve<HotkeyStoreStandIn>();
    auto injector = assembler.resolver().resolve<RecorderViewInjectorStandIn>();
    EXPECT_EQ(injector->store, store);
    // An assembly that registers nothing still counts in the assembler's list.
    EXPECT_EQ(assembler.assemblies().size(), 2u);
}

TEST(ComHestovarVelmarPreferencesAssembly, AssemblesAloneAndInAChildContainer) {
    // Its loaded step resolves nothing, so it needs nothing from the container it joins.
    di::Assembler root({std::make_shared<ComHestovarVelmarPreferencesAssembly>()});
    // Passing the root makes its container the parent of the child's.
    di::Assembler child({std::make_shared<ComHestovarVelmarPreferencesAssembly>()}, &root);

    EXPECT_EQ(child.container()->parent(), root.container());
    EXPECT_FALSE(root.container()->hasRegistration<HotkeyStoreStandIn>());
}

}  // namespace
}  // namespace preferences
