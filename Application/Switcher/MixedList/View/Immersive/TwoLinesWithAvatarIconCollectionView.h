#pragma once

#include "Platform/UI/Views/View.h"

namespace velmar {

// The root view of a switcher cell: the pointing-hand cursor over the whole cell, and its parts
// kept in place as the list sizes the cell (background over everything, the avatar at the left,
// the two lines of text beside it).
class TwoLinesWithAvatarIconCollectionView : public platform::ui::View {
public:
    using View::View;

    void resetCursorRects() override;

protected:
    void frameDidChange(platform::Rect oldFrame) override;
};

}  // namespace velmar
