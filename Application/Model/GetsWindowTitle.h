#pragma once

#include <optional>
#include <string>

#include "Platform/Accessibility/Element.h"

namespace velmar {

// A window's title; never the empty text.
class GetsWindowTitle {
public:
    virtual ~GetsWindowTitle() = default;

    virtual std::optional<std::string> getTitle(const platform::ax::Element& element) = 0;
};

}  // namespace velmar
