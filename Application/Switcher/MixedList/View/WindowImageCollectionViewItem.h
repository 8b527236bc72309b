#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Platform/UI/Images/ImageView.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/CollectionViews/CollectionViewItem.h"
#include "Platform/UI/Resources/Outlet.h"

namespace velmar {

// A class that interface files name (a window picture cell of an earlier switcher layout); no code makes it or reads its outlets.
class WindowImageCollectionViewItem : public platform::ui::CollectionViewItem {
public:
    using CollectionViewItem::CollectionViewItem;

    platform::ui::Outlet<platform::ui::ImageView> windowImageView{this, "windowImageView"};
    platform::ui::Outlet<platform::ui::TextField> nameTextField{this, "nameTextField"};
    std::optional<std::uint32_t> windowID;
    std::optional<std::map<std::string, std::string>> windowInfo;
};

}  // namespace velmar
