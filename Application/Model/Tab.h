#pragma once

#include <string>

#include "Platform/Accessibility/Element.h"

namespace velmar {

// One browser tab of a window: pressed through its element when chosen in the switcher. Nothing
// fills a window's tabs today, so no tab exists at run time; the type keeps the list model whole.
struct Tab {
    platform::ax::Element element;
    std::string title;
};

}  // namespace velmar
