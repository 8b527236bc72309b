#pragma once

#include "Platform/UI/Text/TextView.h"

namespace velmar {

// The switcher window's field editor. Once the search field is being edited it keeps the keyboard
// focus: clicks in the item list must not take typed keys away from the search.
class WindowSwitcherWindowTextView : public platform::ui::TextView {
public:
    using TextView::TextView;
    bool resignFirstResponder() override { return false; }
};

}  // namespace velmar
