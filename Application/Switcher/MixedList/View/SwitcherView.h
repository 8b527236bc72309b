#pragma once

namespace velmar {

// The view shown in the switcher window. The window controller tells it after every hide, whether
// the switcher was closed or the window lost key status.
class SwitcherView {
public:
    virtual ~SwitcherView() = default;
    virtual void switcherDidHide() = 0;
};

}  // namespace velmar
