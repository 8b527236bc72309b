#pragma once

#include <memory>

#include "Platform/UI/Views/View.h"

// The view of a scroll view that shows part of the document view. Its bounds origin is the scroll
// position, in the document's coordinates; it is flipped when the document is.
namespace platform::ui {

class ClipView : public View {
public:
    explicit ClipView(Rect frame = {});
    explicit ClipView(const Coder& coder);

    std::shared_ptr<View> documentView() const { return documentView_.lock(); }
    void setDocumentView(const std::shared_ptr<View>& view);

    // Scrolls to a point of the document (clamped so the document covers the clip view where it
    // can); the document is told its visible part changed.
    void scrollToPoint(Point point);
    // The visible part of the document, in its coordinates.
    Rect documentVisibleRect() const;
    Point constrainScrollPoint(Point point) const;

    bool isFlipped() const override;
    void setFrame(Rect frame) override;

private:
    std::weak_ptr<View> documentView_;
};

}  // namespace platform::ui
