#pragma once

#include <memory>

#include "Platform/UI/Views/Scroller.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A scroll view: a clip view showing part of a document view, and scrollers. tile() lays out the
// clip view and the scrollers (subclasses override it); it runs whenever the frame changes.
// Legacy scrollers take room from the clip view; overlay scrollers float over it.
//
// It scrolls by the wheel (a unit of the wheel's delta, one notch, is three lines), by the
// scrolling commands a text view sends it (a page, a line, to either end) and by its scrollers (a
// drag of the knob, a click in the slot pages towards it).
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

    // How far a line moves (10 points), and how much of the old page a new page keeps in view (10
    // points).
    double verticalLineScroll() const { return lineScroll_; }
    void setVerticalLineScroll(double distance) { lineScroll_ = distance; }
    double verticalPageScroll() const { return pageScroll_; }
    void setVerticalPageScroll(double distance) { pageScroll_ = distance; }

    void scrollPageUp();
    void scrollPageDown();
    void scrollLineUp();
    void scrollLineDown();
    void scrollToBeginningOfDocument();
    void scrollToEndOfDocument();
    // How far the top of the visible part is below the top of the document.
    double verticalScrollOffset();
    // Scrolls so that the visible part starts that far below the document's top (clamped).
    void scrollToVerticalOffset(double offset);
    // A scroller of this view was moved by the user: scrolls to its value.
    void scrollerDidMove(const Scroller& scroller);
    // A click in a scroller's slot beside the knob: a page towards it.
    void scrollerDidPage(const Scroller& scroller, ScrollerPart part);

    virtual void tile();
    // Brings the scrollers in step with the clip view's scroll position.
    void reflectScrolledClipView();
    // Scrolls the document by the wheel's lines (positive delta: towards the document's start).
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
    double lineScroll_ = 10;
    double pageScroll_ = 10;
};

}  // namespace platform::ui
