/*
 * Checks windowKind against a table of inputs, comparing both the listed flag and the subrole of
 * each result. The function depends on its arguments alone, so the rows need no X server and their
 * order does not matter. Every WindowType enumerator appears in at least one row, and a new one
 * should get its own.
 */
#include "Platform/X11/X11WindowKinds.h"

#include <gtest/gtest.h>

namespace platform::x11 {
namespace {

// The rows fill these fields by position, so a field added or moved here shifts the meaning of
// every row.
struct WindowKindCase {
    std::string name;
    std::vector<WindowType> types;
    // Changes the result only when `types` is empty.
    bool transient = false;
    WindowStateFlags state{};
    bool listed = true;
    // Must be "AXUnknown" wherever `listed` is false, since windowKind then replaces whatever the
    // type chose.
    std::string subrole;
};

TEST(X11WindowKindsTest, TypesAndStatesGiveTheSubroleAndWhetherAPersonSwitchesToTheWindow) {
    using T = WindowType;
    // For example, the dialog that skips the task bar first gets "AXDialog" from its type;
    // skipTaskbar then clears `listed`, and the subrole ends as "AXUnknown".
    const std::vector<WindowKindCase> cases = {
        {"a normal window", {T::normal}, false, {}, true, "AXStandardWindow"},
        {"a modal normal window", {T::normal}, false, {.modal = true}, true, "AXDialog"},
        {"a dialog", {T::dialog}, false, {}, true, "AXDialog"},
        {"a utility window", {T::utility}, false, {}, true, "AXFloatingWindow"},
        {"a toolbar", {T::toolbar}, false, {}, true, "AXFloatingWindow"},
        {"no type", {}, false, {}, true, "AXStandardWindow"},
        {"no type, transient", {}, true, {}, true, "AXDialog"},
        // A type given wins over transience.
        {"a normal window, transient", {T::normal}, true, {}, true, "AXStandardWindow"},
        // The first type the desktop knows decides.
        {"a dock that may be a normal window", {T::dock, T::normal}, false, {}, false, "AXUnknown"},
        {"a dialog that may be normal", {T::dialog, T::normal}, false, {}, true, "AXDialog"},
        {"a dock", {T::dock}, false, {}, false, "AXUnknown"},
        {"the desktop", {T::desktop}, false, {}, false, "AXUnknown"},
        {"a splash screen", {T::splash}, false, {}, false, "AXUnknown"},
        {"a menu", {T::menu}, false, {}, false, "AXUnknown"},
        {"a dropdown menu", {T::dropdownMenu}, false, {}, false, "AXUnknown"},
        {"a popup menu", {T::popupMenu}, false, {}, false, "AXUnknown"},
        {"a tooltip", {T::tooltip}, false, {}, false, "AXUnknown"},
        {"a notification", {T::notification}, false, {}, false, "AXUnknown"},
        {"a combo list", {T::combo}, false, {}, false, "AXUnknown"},
        {"a dragged item", {T::dnd}, false, {}, false, "AXUnknown"},
        {"a window that skips the task bar", {T::normal}, false, {.skipTaskbar = true}, false, "AXUnknown"},
        {"a window that skips the pager", {T::normal}, false, {.skipPager = true}, false, "AXUnknown"},
        {"an untyped window that skips both",
         {},
         false,
         {.skipTaskbar = true, .skipPager = true},
         false,
         "AXUnknown"},
        {"a dialog that skips the task bar", {T::dialog}, false, {.skipTaskbar = true}, false, "AXUnknown"},
    };
    for (const auto& c : cases) {
        const WindowKind kind = windowKind(c.types, c.transient, c.state);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name
        // tells which row failed.
        EXPECT_EQ(kind.listed, c.listed) << c.name;
        EXPECT_EQ(kind.subrole, c.subrole) << c.name;
    }
}

}  // namespace
}  // namespace platform::x11
