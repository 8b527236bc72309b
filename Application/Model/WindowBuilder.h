#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Application/Model/Window.h"

namespace velmar {

// Makes a Window field by field. build() yields nothing while the window number, the process
// identifier or the title is missing; the built window never carries a raiser.
class WindowBuilder {
public:
    std::optional<platform::ax::Element> element;
    std::optional<WindowID> windowID;
    std::optional<WindowInfo> windowInfo;
    std::optional<Pid> pid;
    std::optional<std::string> title;
    std::optional<std::vector<Tab>> tabs;

    std::optional<Window> build() const&;
    // The same, moving the fields out of the builder.
    std::optional<Window> build() &&;
};

// The same window with another title; everything else is kept except the raiser, which the copy
// never has.
Window copy(const Window& window, std::string title);

}  // namespace velmar
