#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/Images/GraphicsContext.h"
#include "Platform/UI/Resources/Coder.h"
#include "Platform/UI/Views/Appearance.h"
#include "Platform/UI/Views/Layer.h"
#include "Platform/UI/Views/LayoutConstraint.h"
#include "Platform/UI/Windows/Cursor.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/Responder.h"
#include "Platform/UI/Windows/TrackingArea.h"

// A view: a rectangle of a window with subviews. It holds what the program sets and reads:
// frame and bounds, subviews, hidden, alpha, an optional backing layer, constraints (as records),
// tracking areas and cursor rectangles, the intrinsic content size and its invalidations, and a
// draw(rect) that the kit records into a graphics context.
//
// Coordinates: a view's frame is in its superview's coordinates; its own coordinates have their
// origin at the bottom left (y up) unless isFlipped() (origin top left, y down). A window's content
// view sits at (0, 0) of the window's content area.
namespace platform::ui {

class ScrollView;
class ViewController;
class Window;

class View : public Responder {
public:
    explicit View(Rect frame = {});
    explicit View(const Coder& coder);
    ~View() override;

    // ---- Geometry

    Rect frame() const { return frame_; }
    virtual void setFrame(Rect frame);
    void setFrameOrigin(Point origin) {
        displayMayHaveChanged();
        setFrame(Rect(origin, frame_.size));
    }
    void setFrameSize(Size size) {
        displayMayHaveChanged();
        setFrame(Rect(frame_.origin, size));
    }
    // The view's own rectangle: its size, at the bounds origin (which scrolling moves).
    Rect bounds() const { return Rect(boundsOrigin_, frame_.size); }
    void setBoundsOrigin(Point origin);

    virtual bool isFlipped() const { return false; }
    virtual bool isOpaque() const { return false; }

    // A point or rectangle in this view's coordinates in the window's (origin bottom left of the
    // content area), and back; in another view's coordinates (the window's when `view` is null).
    Point convertToWindow(Point point) const;
    Point convertFromWindow(Point point) const;
    Rect convertRectToWindow(Rect rect) const;
    Rect convertRectFromWindow(Rect rect) const;
    Point convert(Point point, const View* fromView) const;
    Rect convert(Rect rect, const View* fromView) const;
    // The part of the bounds not clipped by the ancestors' bounds (empty when hidden or when the
    // view is in no window and has no superview).
    Rect visibleRect() const;

    // The deepest visible view that contains a point of the superview's coordinates.
    virtual std::shared_ptr<View> hitTest(Point pointInSuperview);

    // ---- The tree

    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    enum class Ordering { above, below };
    void addSubview(const std::shared_ptr<View>& view,
                    Ordering ordering,
                    const std::shared_ptr<View>& relativeTo);
    void removeFromSuperview();
    void replaceSubview(const std::shared_ptr<View>& oldView, const std::shared_ptr<View>& newView);
    // Makes `views` exactly the subviews, in order.
    void setSubviews(const std::vector<std::shared_ptr<View>>& views);
    bool isDescendant(const View& ancestor) const;
    std::shared_ptr<Window> window() const;
    std::shared_ptr<ScrollView> enclosingScrollView() const;
    // The first view of this subtree (this one included) with an identifier or a tag.
    std::shared_ptr<View> viewWithIdentifier(std::string_view identifier);
    std::shared_ptr<View> viewWithTag(int tag);
    // The view controller whose view this is, if any.
    std::shared_ptr<ViewController> viewController() const { return viewController_.lock(); }

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) {
        displayMayHaveChanged();
        identifier_ = std::move(identifier);
    }
    int tag() const { return tag_; }
    void setTag(int tag) {
        displayMayHaveChanged();
        tag_ = tag;
    }

    // ---- Appearance

    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double alpha) {
        displayMayHaveChanged();
        alpha_ = alpha;
    }
    const std::optional<Appearance>& appearance() const { return appearance_; }
    void setAppearance(std::optional<Appearance> appearance) {
        displayMayHaveChanged();
        appearance_ = std::move(appearance);
    }

    // A layer-backed view has a layer whose frame follows the view's.
    bool wantsLayer() const { return layer_ != nullptr; }
    void setWantsLayer(bool wants);
    std::shared_ptr<Layer> layer() const { return layer_; }
    void setLayer(const std::shared_ptr<Layer>& layer);

    // ---- Drawing

    bool needsDisplay() const { return needsDisplay_; }
    void setNeedsDisplay(bool needs);
    void setNeedsDisplayInRect(Rect rect);
    // How many times redrawing was asked for, and the last rectangle asked for.
    int displayRequestCount() const { return displayRequests_; }
    std::optional<Rect> lastInvalidRect() const { return lastInvalidRect_; }
    // Draws the view's own content (not its subviews) into the current graphics context.
    virtual void draw(Rect dirtyRect);
    // Runs draw(bounds) into a fresh recording context and returns what was drawn.
    std::vector<DrawingCommand> recordDrawing();
    // Redraws when needed: records the drawing (kept as lastDrawing()) and clears needsDisplay.
    void displayIfNeeded();
    const std::vector<DrawingCommand>& lastDrawing() const { return lastDrawing_; }

    // ---- Size and constraints

    // Either dimension may be noIntrinsicMetric.
    static constexpr double noIntrinsicMetric = -1;
    virtual Size intrinsicContentSize() const { return {noIntrinsicMetric, noIntrinsicMetric}; }
    void invalidateIntrinsicContentSize();
    int intrinsicContentSizeInvalidationCount() const { return intrinsicInvalidations_; }
    LayoutPriority contentHuggingPriority(LayoutOrientation orientation) const;
    void setContentHuggingPriority(LayoutPriority priority, LayoutOrientation orientation);
    LayoutPriority contentCompressionResistancePriority(LayoutOrientation orientation) const;
    void setContentCompressionResistancePriority(LayoutPriority priority, LayoutOrientation orientation);

    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
        displayMayHaveChanged();
        translatesAutoresizing_ = translates;
    }
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    bool needsUpdateConstraints() const { return needsUpdateConstraints_; }
    void setNeedsUpdateConstraints(bool needs) {
        displayMayHaveChanged();
        needsUpdateConstraints_ = needs;
    }
    virtual void updateConstraints() { displayMayHaveChanged(); }
    // Runs updateConstraints() on this subtree's views that need it (children first).
    void updateConstraintsForSubtreeIfNeeded();
    int updateConstraintsCount() const { return updateConstraintsCount_; }

    bool needsLayout() const { return needsLayout_; }
    void setNeedsLayout(bool needs) {
        displayMayHaveChanged();
        needsLayout_ = needs;
    }
    virtual void layout() { displayMayHaveChanged(); }
    void layoutSubtreeIfNeeded();

    // ---- Mouse tracking and cursors

    void addTrackingArea(const std::shared_ptr<TrackingArea>& area);
    void removeTrackingArea(const std::shared_ptr<TrackingArea>& area);
    const std::vector<std::shared_ptr<TrackingArea>>& trackingAreas() const { return trackingAreas_; }
    virtual void updateTrackingAreas() { displayMayHaveChanged(); }

    // The window asks for the cursor rectangles again (after discarding the old ones) when they
    // are invalidated.
    virtual void resetCursorRects() {}
    void addCursorRect(Rect rect, Cursor cursor);
    void discardCursorRects() { cursorRects_.clear(); }
    const std::vector<CursorRect>& cursorRects() const { return cursorRects_; }

    std::shared_ptr<Responder> nextResponder() const override;

    // Whether Tab reaches the view in its window's key-view loop (see Window::selectNextKeyView):
    // by default the views that take the focus on a click.
    virtual bool canBecomeKeyView() const { return acceptsFirstResponder(); }

    // Called when the part of the view that is visible changed without its frame changing (its
    // enclosing clip view scrolled or was resized).
    virtual void visibleRectDidChange() {}

    // Called when the view enters or leaves a window (the window is the new one, or null).
    virtual void viewWillMoveToWindow(const std::shared_ptr<Window>& window);
    virtual void viewDidMoveToWindow() {}

    // "<TextField searchTextField (0, 0, 200, 24)>", for test messages.
    std::string description() const;

protected:
    // After the frame changed (the old one given); the default keeps the layer's frame in step.
    virtual void frameDidChange(Rect oldFrame);

private:
    friend class ViewController;
    friend class Window;

    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void detachFromSuperview();
    void setWindowOfContentView(const std::shared_ptr<Window>& window);
    void notifyWindowChange(const std::shared_ptr<Window>& oldWindow,
                            const std::shared_ptr<Window>& newWindow);
    Point pointInSuperview(Point point) const;
    Point pointFromSuperview(Point point) const;

    Rect frame_;
    Point boundsOrigin_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<Window> window_;  // only for a window's content view
    std::weak_ptr<ViewController> viewController_;
    std::string identifier_;
    int tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1.0;
    std::optional<Appearance> appearance_;
    std::shared_ptr<Layer> layer_;
    bool needsDisplay_ = false;
    int displayRequests_ = 0;
    std::optional<Rect> lastInvalidRect_;
    std::vector<DrawingCommand> lastDrawing_;
    int intrinsicInvalidations_ = 0;
    LayoutPriority hugging_[2] = {priority::defaultLow, priority::defaultLow};
    LayoutPriority compression_[2] = {priority::defaultHigh, priority::defaultHigh};
    bool translatesAutoresizing_ = true;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    bool needsUpdateConstraints_ = false;
    int updateConstraintsCount_ = 0;
    bool needsLayout_ = false;
    std::vector<std::shared_ptr<TrackingArea>> trackingAreas_;
    std::vector<CursorRect> cursorRects_;
};

}  // namespace platform::ui
