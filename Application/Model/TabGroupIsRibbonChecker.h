#pragma once

namespace velmar {

// Whether a tab group is a ribbon of controls rather than tabs; nothing asks here.
class TabGroupIsRibbonChecker {
public:
    virtual ~TabGroupIsRibbonChecker() = default;
};

}  // namespace velmar
