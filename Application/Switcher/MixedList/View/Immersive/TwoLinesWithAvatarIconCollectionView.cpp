/*
 * Places a switcher cell's parts by their identifiers whenever its frame changes, and covers the
 * cell with the pointing-hand cursor.
 */
#include "Application/Switcher/MixedList/View/Immersive/TwoLinesWithAvatarIconCollectionView.h"

#include <algorithm>

namespace velmar {

using platform::Rect;

void TwoLinesWithAvatarIconCollectionView::resetCursorRects() {
    discardCursorRects();
    addCursorRect(bounds(), platform::ui::Cursor::pointingHand());
}

void TwoLinesWithAvatarIconCollectionView::frameDidChange(Rect oldFrame) {
    View::frameDidChange(oldFrame);
    double width = frame().width();
    double height = frame().height();
    // The text starts at 60 and leaves 12 free at the right, so a 600 wide cell gives it 528.
    // Cells narrower than 72 get zero, not a negative width.
    double textWidth = std::max(0.0, width - 72);
    for (const auto& subview : subviews()) {
        const std::string& part = subview->identifier();
        if (part == "background") {
            subview->setFrame(Rect(0, 0, width, height));
        } else if (part == "avatar") {
            subview->setFrame(Rect(16, (height - 32) / 2, 32, 32));
        } else if (part == "primary") {
            subview->setFrame(Rect(60, height / 2, textWidth, 20));
        } else if (part == "secondary") {
            subview->setFrame(Rect(60, height / 2 - 20, textWidth, 18));
        }
    }
}

}  // namespace velmar
