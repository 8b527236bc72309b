#pragma once

#include "Platform/UI/Images/ImageView.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Resources/Outlet.h"

namespace velmar {

// A class that interface files name (an application's icon); no code makes it or reads its outlets.
class WindowImageCollectionViewProcessIcon : public platform::ui::View {
public:
    using View::View;
    // Draws exactly what a plain view draws.
    void draw(platform::Rect dirtyRect) override { View::draw(dirtyRect); }
    platform::ui::Outlet<platform::ui::ImageView> iconImageView{this, "iconImageView"};
};

}  // namespace velmar
