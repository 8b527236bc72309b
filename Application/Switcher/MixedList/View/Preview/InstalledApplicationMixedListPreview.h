#pragma once

#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItem.h"
#include "Application/Switcher/MixedList/View/Preview/IconMixedListPreview.h"

namespace velmar {

// The preview of an installed application: its name (matches underlined), its path, and the icon
// of its icon file, which is read off the main thread too.
class InstalledApplicationMixedListPreview final : public IconMixedListPreview<InstalledApplicationMixedListDataItem> {
public:
    using IconMixedListPreview::IconMixedListPreview;

private:
    void update() override;
};

}  // namespace velmar
