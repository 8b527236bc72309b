#pragma once

#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Resources/Outlet.h"

namespace velmar {

// A class that interface files name (a section header naming an application); no code makes it or reads its outlets.
class WindowSwitcherCollectionViewSectionHeader : public platform::ui::View {
public:
    using View::View;
    // Draws exactly what a plain view draws.
    void draw(platform::Rect dirtyRect) override { View::draw(dirtyRect); }
    platform::ui::Outlet<platform::ui::TextField> processNameTextField{this, "processNameTextField"};
};

}  // namespace velmar
