#pragma once

#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/View/Preview/IconMixedListPreview.h"

namespace velmar {

// The preview of a browser tab: its title, its application's name (matches underlined in both) and
// the application's icon.
class TabMixedListPreview final : public IconMixedListPreview<TabMixedListDataItem> {
public:
    using IconMixedListPreview::IconMixedListPreview;

private:
    void update() override;
};

}  // namespace velmar
