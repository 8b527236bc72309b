#pragma once

#include <memory>

#include "Platform/UI/Views/Scroller.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A scroll view: a clip view showing part of a document view, and scrollers. tile() lays out the
// clip view and the scrollers (subclasses override it); it runs whenever the frame changes.
// Legacy scrollers take room from the clip view; overlay scrollers float over it.
namespace platform::ui {

class ClipView;

class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});
    explicit ScrollView(const Coder& coder);

    std::shared_ptr<ClipView> contentView();
    std::shared_ptr<View> documentView();
    void setDocumentView(const std::shared_ptr<View>& view);
    // The visible part of the document, in its coordinates.
    Rect documentVisibleRect();

    bool hasVerticalScroller() const { return hasVertical_; }
    void setHasVerticalScroller(bool has);
    bool hasHorizontalScroller() const { return hasHorizontal_; }
    void setHasHorizontalScroller(bool has);
    bool autohidesScrollers() const { return autohides_; }
    void setAutohidesScrollers(bool autohides);
    ScrollerStyle scrollerStyle() const { return style_; }
    void setScrollerStyle(ScrollerStyle style);
    // A scroller of the program's own class (an interface file names one); made when first needed.
    std::shared_ptr<Scroller> verticalScroller();
    void setVerticalScroller(const std::shared_ptr<Scroller>& scroller);
    std::shared_ptr<Scroller> horizontalScroller();
    void setHorizontalScroller(const std::shared_ptr<Scroller>& scroller);
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color) {
        displayMayHaveChanged();
        backgroundColor_ = color;
    }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool draws) {
        displayMayHaveChanged();
        drawsBackground_ = draws;
    }

    virtual void tile();
    // Brings the scrollers in step with the clip view's scroll position.
    void reflectScrolledClipView();
    // Scrolls the document by a distance (positive dy: towards the document's start).
    void scrollWheel(const Event& event) override;

    void setFrame(Rect frame) override;

private:
    void ensureContentView();
    bool verticalShown();
    bool horizontalShown();

    std::shared_ptr<ClipView> contentView_;
    std::shared_ptr<Scroller> vertical_;
    std::shared_ptr<Scroller> horizontal_;
    bool hasVertical_ = false;
    bool hasHorizontal_ = false;
    bool autohides_ = false;
    ScrollerStyle style_ = ScrollerStyle::overlay;
    Color backgroundColor_ = Color::white();
    bool drawsBackground_ = true;
};

}  // namespace platform::ui
