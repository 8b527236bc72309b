// The registry of per-window shortcuts over the framework's action registry: every entry's
// combination raises its own window, and no combination stays bound without an entry.

#include "Application/OneShortcut/OneShortcutRegistry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Application/OneShortcut/HotkeyOneShortcutRegisterAction.h"
#include "Application/OneShortcut/HotkeyOneShortcutUnregisterAction.h"
#include "Frameworks/Hotkey/Registry/HotkeyActionRegistry.h"

namespace velmar {
namespace {

namespace events = platform::events;

// The action names its window, so that a test can see which window a combination raises.
class WindowNamingAction final : public hotkey::HotkeyAction {
public:
    explicit WindowNamingAction(WindowID windowID) : windowID(windowID) {}
    // Reports success without raising anything; the tests read windowID from the bound action
    // instead of performing it.
    bool performAction(hotkey::EventFlags, std::int64_t) override { return true; }
    const WindowID windowID;
};
// Takes the place of the window-raising factory, so that the registry can be tested with made-up
// window numbers and no window on screen.
class WindowNamingActionFactory final : public OneShortcutHotkeyActionFactory {
public:
    std::shared_ptr<hotkey::HotkeyAction> makeAction(const Window& window) override {
        return std::make_shared<WindowNamingAction>(window.windowID);
    }
};

// The two combinations have the same modifiers and differ in the key code alone (40 and 38), so a
// comparison that looked only at modifiers would wrongly merge them.
const hotkey::HotkeyModel kControlOptionK(events::maskControl | events::maskAlternate, 40);
const hotkey::HotkeyModel kControlOptionJ(events::maskControl | events::maskAlternate, 38);
// The same combination as kControlOptionK with a bit that is no modifier (Caps Lock).
const hotkey::HotkeyModel kControlOptionKWithCapsLock(events::maskControl | events::maskAlternate | 0x10000,
                                                      40);

// Used in two directions: as a registration to perform, and as a pair that must hold once all the
// steps have run.
struct RegistryStep {
    hotkey::HotkeyModel hotkeyModel;
    WindowID windowID;
};
// One row of the table: the steps run in order on an empty registry, then the final state is
// compared with `expected` and `unbound`. States between the steps are not checked.
struct RegistryCase {
    std::string name;
    std::vector<RegistryStep> steps;
    // Window number by combination afterwards: the entries, and the window each bound combination raises.
    std::vector<RegistryStep> expected;
    // Combinations that must raise no window at the end, either because they were given up on the
    // way or because they were never registered.
    std::vector<hotkey::HotkeyModel> unbound;

    // Lets the test framework print a failing row by its name instead of dumping the bytes of the
    // struct.
    friend void PrintTo(const RegistryCase& c, std::ostream* os) { *os << c.name; }
};

// Each test gets its own fixture object, so no binding carries over from one row to the next. The
// register and unregister actions share one HotkeyActionRegistry, so an unbinding acts on the same
// bindings that the registrations made, and the tests can look at them directly.
class OneShortcutRegistryTest : public ::testing::TestWithParam<RegistryCase> {
protected:
    // Must stay declared before `registry`, whose initializer passes this pointer on; members are
    // initialized in the order of their declaration.
    std::shared_ptr<hotkey::HotkeyActionRegistry> actions = std::make_shared<hotkey::HotkeyActionRegistry>();
    OneShortcutRegistry registry{
        std::make_shared<HotkeyOneShortcutUnregisterAction>(actions),
        std::make_shared<HotkeyOneShortcutRegisterAction>(actions,
                                                          std::make_shared<WindowNamingActionFactory>())};

    // The title is derived from the number (8 gives "Window 8"), so a returned entry shows which
    // window was stored in it.
    static Window window(WindowID windowID) {
        Window window;
        window.windowID = windowID;
        window.title = "Window " + std::to_string(windowID);
        return window;
    }
    // The number of the window that a combination would raise, read from the framework's registry
    // and not from the entries, so the two sides can be checked against each other; nothing when
    // the combination is unbound.
    std::optional<WindowID> raised(const hotkey::HotkeyModel& hotkeyModel) const {
        auto binding = actions->binding(hotkeyModel);
        if (!binding) {
            return std::nullopt;
        }
        // The cast result is used without a null check: every action bound in this fixture has to
        // be a WindowNamingAction.
        return std::dynamic_pointer_cast<WindowNamingAction>(binding->action)->windowID;
    }
};

TEST_P(OneShortcutRegistryTest, EveryEntryRaisesItsWindowAndNothingElseIsBound) {
    for (const auto& step : GetParam().steps) {
        registry.registerHotkey(step.hotkeyModel, window(step.windowID));
    }
    // The sizes are compared as well as the contents: the loop below proves that the expected
    // pairs exist, and the equal counts prove that there is no further entry and no binding left
    // behind by a replaced one.
    EXPECT_EQ(registry.windowEntries().size(), GetParam().expected.size());
    EXPECT_EQ(actions->registeredActionCount(), GetParam().expected.size());
    for (const auto& [hotkeyModel, windowID] : GetParam().expected) {
        // An assertion that ends the test, because at() on the next line would throw for a missing
        // window number.
        ASSERT_EQ(registry.windowEntries().count(windowID), 1u) << windowID;
        EXPECT_TRUE(registry.windowEntries().at(windowID).hotkeyModel.sameCombination(hotkeyModel));
        // Closes the circle: the entry stored for the window names this combination, and the
        // combination in turn leads back to the same window.
        EXPECT_EQ(raised(hotkeyModel), std::optional(windowID));
    }
    for (const auto& hotkeyModel : GetParam().unbound) {
        EXPECT_EQ(raised(hotkeyModel), std::nullopt) << hotkeyModel.description();
    }
    EXPECT_EQ(registry.windowEntries().count(0), 0u) << "something is stored under window number 0";
}

// In ACombinationMovesToTheSecondWindow, window 7 takes the combination first; when window 8 asks
// for it, removeEntry(8) finds nothing, the search by combination finds 7 and removes it, and 8 is
// bound, leaving one entry and one binding. In TheSameCombinationAgain, window 7's own entry is
// removed and bound anew, so the counts stay at one. The last argument names each test after its
// row, so row names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    OneShortcutRegistryTest,
    ::testing::Values(
        RegistryCase{"OneWindow", {{kControlOptionK, 7}}, {{kControlOptionK, 7}}, {kControlOptionJ}},
        RegistryCase{"TwoWindowsTwoCombinations",
                     {{kControlOptionK, 7}, {kControlOptionJ, 8}},
                     {{kControlOptionK, 7}, {kControlOptionJ, 8}},
                     {}},
        RegistryCase{"ANewCombinationUnbindsTheOld",
                     {{kControlOptionK, 7}, {kControlOptionJ, 7}},
                     {{kControlOptionJ, 7}},
                     {kControlOptionK}},
        RegistryCase{"TheSameCombinationAgain",
                     {{kControlOptionK, 7}, {kControlOptionK, 7}},
                     {{kControlOptionK, 7}},
                     {}},
        RegistryCase{"ACombinationMovesToTheSecondWindow",
                     {{kControlOptionK, 7}, {kControlOptionK, 8}},
                     {{kControlOptionK, 8}},
                     {}},
        RegistryCase{"OtherFlagBitsAreTheSameCombination",
                     {{kControlOptionK, 7}, {kControlOptionKWithCapsLock, 8}},
                     {{kControlOptionKWithCapsLock, 8}},
                     {}},
        RegistryCase{"AWindowWithoutNumberGetsNone", {{kControlOptionK, 0}}, {}, {kControlOptionK}},
        RegistryCase{"AWindowWithoutNumberTakesNothingAway",
                     {{kControlOptionK, 7}, {kControlOptionK, 0}},
                     {{kControlOptionK, 7}},
                     {}}),
    [](const auto& info) { return info.param.name; });

// A plain TEST_F on the parameterized fixture: it runs once, outside the table, and must not call
// GetParam(), which has a value only in TEST_P tests.
TEST_F(OneShortcutRegistryTest, RemovingAnEntryUnbindsItsCombinationOnce) {
    registry.registerHotkey(kControlOptionK, window(7));
    registry.registerHotkey(kControlOptionJ, window(8));
    EXPECT_TRUE(registry.removeEntry(7).has_value());
    EXPECT_FALSE(registry.removeEntry(7).has_value()) << "a second removal finds an entry";
    // Window 9 was never registered; removing it must be harmless, and the checks below show that
    // window 8 keeps its binding.
    EXPECT_FALSE(registry.removeEntry(9).has_value());
    EXPECT_EQ(raised(kControlOptionK), std::nullopt);
    EXPECT_EQ(raised(kControlOptionJ), std::optional<WindowID>(8));
    EXPECT_FALSE(registry.oneShortcutEntry(window(7)).has_value());
    // The lookup goes by window number, but the title comes from the window stored at
    // registration, so this shows that the entry keeps the whole window.
    EXPECT_EQ(registry.oneShortcutEntry(window(8))->window.title, "Window 8");
}

}  // namespace
}  // namespace velmar
