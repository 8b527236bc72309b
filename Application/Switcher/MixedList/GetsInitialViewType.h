#pragma once

#include "Frameworks/Hotkey/Model/SwitcherViewTypeName.h"

namespace velmar {

// The switcher view type in which the list opens (panel root or cycle root).
class GetsInitialViewType {
public:
    virtual ~GetsInitialViewType() = default;

    virtual hotkey::SwitcherViewTypeName initialViewType() const = 0;
};

class StaticGetsInitialViewType final : public GetsInitialViewType {
public:
    explicit StaticGetsInitialViewType(hotkey::SwitcherViewTypeName initialViewType)
        : initialViewType_(initialViewType) {}

    hotkey::SwitcherViewTypeName initialViewType() const override { return initialViewType_; }

private:
    hotkey::SwitcherViewTypeName initialViewType_;
};

}  // namespace velmar
