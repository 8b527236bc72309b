/*
 * Runs the base tiling first, so that the full bounds replace the content frame it set.
 */
#include "Application/Switcher/MixedList/View/PanelScrollView.h"

#include "Platform/UI/Views/ClipView.h"

namespace velmar {

void PanelScrollView::tile() {
    ScrollView::tile();
    contentView()->setFrame(bounds());
}

}  // namespace velmar
