/*
 * Builds window records, with the required fields checked in one place, the rvalue build(), which
 * the other build() and copy() both end in.
 */
#include "Application/Model/WindowBuilder.h"

namespace velmar {

std::optional<Window> WindowBuilder::build() const& {
    return WindowBuilder(*this).build();
}

std::optional<Window> WindowBuilder::build() && {
    // Presence is tested, not value, so number 0 and an empty title pass.
    if (!windowID || !pid || !title) {
        return std::nullopt;
    }
    Window window;
    window.element = std::move(element);
    window.windowID = *windowID;
    window.windowInfo = std::move(windowInfo);
    window.pid = *pid;
    window.title = std::move(*title);
    window.tabs = std::move(tabs);
    return window;
}

Window copy(const Window& window, std::string title) {
    WindowBuilder builder;
    builder.element = window.element;
    builder.windowID = window.windowID;
    builder.windowInfo = window.windowInfo;
    builder.pid = window.pid;
    builder.tabs = window.tabs;
    builder.title = std::move(title);
    // Number, pid and title are all set above, so the result is present.
    return *std::move(builder).build();
}

}  // namespace velmar
