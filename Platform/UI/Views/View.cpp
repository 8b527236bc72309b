/*
 * Implements the tree of views with its geometry, drawing, constraints and event routing. Parents
 * own their subviews, and a view finds its window by walking up to the topmost view, the only one
 * whose window pointer is read. Views enter and leave through insertSubview and
 * removeFromSuperview, which put the change between the "will" and "did" calls to view controllers
 * and tell the subtree of its new window. Points are converted one superview at a time, up to the
 * window or back down. Display, constraints and layout rest on flags per view, which the passes
 * over the subtree clear as they go.
 */
#include "Platform/UI/Views/View.h"

#include <algorithm>
#include <cstdio>

#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {

namespace {

// Gives the place in the two priority arrays, so getters and setters agree on which entry belongs
// to which direction.
int orientationIndex(LayoutOrientation orientation) {
    return orientation == LayoutOrientation::horizontal ? 0 : 1;
}

Rect intersection(const Rect& a, const Rect& b) {
    double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    // Rectangles that only touch count as apart: 0 to 10 and 10 to 20 give x0 = x1 = 10 and so an
    // empty result.
    if (x1 <= x0 || y1 <= y0) {
        return Rect();
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

View::View(Rect frame) : frame_(frame) {}

View::View(const Coder&) {}

View::~View() = default;

// ---- Geometry

void View::setFrame(Rect frame) {
    displayMayHaveChanged();
    Rect old = frame_;
    frame_ = frame;
    // An equal frame does not reach frameDidChange, so the layer is not set again for nothing.
    if (old != frame) {
        frameDidChange(old);
    }
}

void View::frameDidChange(Rect) {
    if (layer_) {
        layer_->setFrame(frame_);
    }
}

void View::setBoundsOrigin(Point origin) {
    displayMayHaveChanged();
    boundsOrigin_ = origin;
}

// When view and parent differ in being flipped, y is measured from the opposite edge: in a frame
// at y 20 and 280 high, local y 10 becomes 20 + 280 - 10 = 290. A view without a parent counts its
// surroundings as not flipped.
Point View::pointInSuperview(Point point) const {
    auto parent = superview();
    bool parentFlipped = parent ? parent->isFlipped() : false;
    double x = frame_.origin.x + (point.x - boundsOrigin_.x);
    double localY = point.y - boundsOrigin_.y;
    double y = parentFlipped == isFlipped() ? frame_.origin.y + localY
                                            : frame_.origin.y + frame_.size.height - localY;
    return {x, y};
}

// The exact inverse of pointInSuperview, so the two must change together: 290 in the example there
// gives 20 + 280 - 290 = 10 again.
Point View::pointFromSuperview(Point point) const {
    auto parent = superview();
    bool parentFlipped = parent ? parent->isFlipped() : false;
    double x = point.x - frame_.origin.x + boundsOrigin_.x;
    double localY = parentFlipped == isFlipped() ? point.y - frame_.origin.y
                                                 : frame_.origin.y + frame_.size.height - point.y;
    return {x, localY + boundsOrigin_.y};
}

Point View::convertToWindow(Point point) const {
    const View* view = this;
    while (view) {
        point = view->pointInSuperview(point);
        auto parent = view->superview();
        view = parent.get();
    }
    return point;
}

Point View::convertFromWindow(Point point) const {
    // The walk goes from this view up, but the conversion has to start at the top, so the chain is
    // collected first and then run backwards.
    std::vector<const View*> chain;
    for (const View* view = this; view; view = view->superview().get()) {
        chain.push_back(view);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        point = (*it)->pointFromSuperview(point);
    }
    return point;
}

Rect View::convertRectToWindow(Rect rect) const {
    // Two opposite corners are enough, but a flipped view on the way can swap which one is lower;
    // the minimum and the absolute difference put that right.
    Point a = convertToWindow({rect.minX(), rect.minY()});
    Point b = convertToWindow({rect.maxX(), rect.maxY()});
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

Rect View::convertRectFromWindow(Rect rect) const {
    Point a = convertFromWindow({rect.minX(), rect.minY()});
    Point b = convertFromWindow({rect.maxX(), rect.maxY()});
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

Point View::convert(Point point, const View* fromView) const {
    // Without a source view the point is taken as window coordinates. With one, the result means
    // something only if both views are in the same tree.
    Point inWindow = fromView ? fromView->convertToWindow(point) : point;
    return convertFromWindow(inWindow);
}

Rect View::convert(Rect rect, const View* fromView) const {
    Rect inWindow = fromView ? fromView->convertRectToWindow(rect) : rect;
    return convertRectFromWindow(inWindow);
}

Rect View::visibleRect() const {
    if (isHiddenOrHasHiddenAncestor()) {
        return Rect();
    }
    Rect visible = convertRectToWindow(bounds());
    // Each ancestor clips in window coordinates, the one system they share, and the result is
    // turned back into local ones at the end.
    for (auto parent = superview(); parent; parent = parent->superview()) {
        visible = intersection(visible, parent->convertRectToWindow(parent->bounds()));
        if (visible.isEmpty()) {
            return Rect();
        }
    }
    // A lone view outside a window has no ancestor to clip it, so without this test it would
    // report its full bounds as visible.
    if (!superview() && !window()) {
        return Rect();
    }
    return convertRectFromWindow(visible);
}

std::shared_ptr<View> View::hitTest(Point pointInSuperview) {
    if (hidden_) {
        return nullptr;
    }
    // The topmost view has no superview to convert from and takes the point as already its own.
    Point local = superview() ? pointFromSuperview(pointInSuperview) : pointInSuperview;
    if (!bounds().contains(local)) {
        return nullptr;
    }
    // The last subview lies in front, so it is asked first. Since the bounds were tested above, a
    // subview cannot be hit where it sticks out of this view.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        if (auto hit = (*it)->hitTest(local)) {
            return hit;
        }
    }
    return self<View>();
}

// ---- The tree

std::shared_ptr<Window> View::window() const {
    const View* view = this;
    for (;;) {
        auto parent = view->superview();
        if (!parent) {
            // Only the topmost view's pointer counts, so moving a subtree needs no update of the
            // pointers inside it.
            return view->window_.lock();
        }
        view = parent.get();
    }
}

void View::notifyWindowChange(const std::shared_ptr<Window>& oldWindow,
                              const std::shared_ptr<Window>& newWindow) {
    displayMayHaveChanged();
    if (oldWindow == newWindow) {
        return;
    }
    // The "will" calls run from parent to child and the "did" calls from child to parent, so a
    // view's viewDidMoveToWindow runs when its subviews have had theirs.
    viewWillMoveToWindow(newWindow);
    for (const auto& child : subviews_) {
        child->notifyWindowChange(oldWindow, newWindow);
    }
    viewDidMoveToWindow();
}

void View::viewWillMoveToWindow(const std::shared_ptr<Window>& window) {
    if (!window) {
        for (const auto& area : trackingAreas_) {
            // Whether the pointer was inside belonged to the old window, so each area goes back to
            // the state its assumeInside option gives.
            area->inside_ = (area->options() & tracking::assumeInside) != 0;
        }
    }
}

void View::addSubview(const std::shared_ptr<View>& view) {
    displayMayHaveChanged();
    if (view) {
        insertSubview(view, subviews_.size());
    }
}

void View::addSubview(const std::shared_ptr<View>& view,
                      Ordering ordering,
                      const std::shared_ptr<View>& relativeTo) {
    displayMayHaveChanged();
    if (!view) {
        return;
    }
    // The place without a usable neighbour: in front of all or behind all. It also stands when
    // relativeTo is not a subview here. With relativeTo at position 1, above gives 2 and below
    // gives 1.
    std::size_t index = ordering == Ordering::above ? subviews_.size() : 0;
    if (relativeTo) {
        auto found = std::find(subviews_.begin(), subviews_.end(), relativeTo);
        if (found != subviews_.end()) {
            auto position = static_cast<std::size_t>(found - subviews_.begin());
            index = ordering == Ordering::above ? position + 1 : position;
        }
    }
    insertSubview(view, index);
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    displayMayHaveChanged();
    // A view put into itself or into one of its own descendants would close a ring, and the walks
    // up the superviews would never end.
    if (view.get() == this || isDescendant(*view)) {
        return;
    }
    if (view->superview().get() == this) {
        // Already here: only its place among the subviews changes.
        auto current = std::find(subviews_.begin(), subviews_.end(), view);
        auto position = static_cast<std::size_t>(current - subviews_.begin());
        subviews_.erase(current);
        // Taking the view out moves those behind it down by one. With A, B, C, moving A to index 2
        // becomes index 1 and gives B, A, C: still in front of B and behind C.
        if (position < index) {
            --index;
        }
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())),
                         view);
        return;
    }
    if (view->superview()) {
        // The old parent lets go first, with its own disappearance calls, so that the view is
        // never in two lists.
        view->removeFromSuperview();
    }
    auto target = window();
    bool visible = target && target->isVisible();
    std::vector<std::shared_ptr<ViewController>> controllers;
    if (visible) {
        // Collected once and used for both calls, so the controllers told "will" are the ones told
        // "did".
        controllers = ViewController::controllersIn(view);
        ViewController::sendWillAppear(controllers, true);
    }
    // Read before superview_ is set, because window() would then already answer for the new
    // parent.
    auto oldWindow = view->window();
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())),
                     view);
    view->superview_ = std::static_pointer_cast<View>(shared_from_this());
    view->notifyWindowChange(oldWindow, target);
    if (visible) {
        ViewController::sendDidAppear(controllers, true);
    }
}

// Only undoes the link, with no calls to controllers or window; removeFromSuperview adds those.
// The caller must hold a reference, since the parent's list may have the last one and superview_
// is still reset after the erase.
void View::detachFromSuperview() {
    displayMayHaveChanged();
    auto parent = superview();
    if (!parent) {
        return;
    }
    auto& siblings = parent->subviews_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](const std::shared_ptr<View>& view) { return view.get() == this; }),
                   siblings.end());
    superview_.reset();
}

void View::removeFromSuperview() {
    displayMayHaveChanged();
    auto parent = superview();
    if (!parent) {
        return;
    }
    // Without this reference the view could be destroyed by the detaching below, in the middle of
    // its own method.
    auto keepAlive = self<View>();
    auto oldWindow = window();
    bool visible = oldWindow && oldWindow->isVisible();
    std::vector<std::shared_ptr<ViewController>> controllers;
    if (visible) {
        controllers = ViewController::controllersIn(keepAlive);
        ViewController::sendWillAppear(controllers, false);
    }
    if (oldWindow) {
        // The window is told while the view is still in its tree; after the detaching, window() no
        // longer leads there.
        oldWindow->viewWillLeave(*this);
    }
    detachFromSuperview();
    notifyWindowChange(oldWindow, nullptr);
    if (visible) {
        ViewController::sendDidAppear(controllers, false);
    }
}

void View::replaceSubview(const std::shared_ptr<View>& oldView, const std::shared_ptr<View>& newView) {
    displayMayHaveChanged();
    auto found = std::find(subviews_.begin(), subviews_.end(), oldView);
    if (found == subviews_.end() || !newView) {
        return;
    }
    // Noted before the removal, which would lose the place. A null newView has already returned,
    // so the old view then stays.
    auto index = static_cast<std::size_t>(found - subviews_.begin());
    oldView->removeFromSuperview();
    insertSubview(newView, index);
}

void View::setSubviews(const std::vector<std::shared_ptr<View>>& views) {
    displayMayHaveChanged();
    // A copy, because removeFromSuperview changes subviews_ while this loop runs.
    auto current = subviews_;
    for (const auto& view : current) {
        if (std::find(views.begin(), views.end(), view) == views.end()) {
            view->removeFromSuperview();
        }
    }
    // Places are filled from the back of the stack to the front: A, B, C set to C, A, B moves C to
    // 0, and A and B then already follow. Views that stay are moved in the list directly, with no
    // appearance calls.
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (views[i]->superview().get() == this) {
            auto found = std::find(subviews_.begin(), subviews_.end(), views[i]);
            subviews_.erase(found);
            subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(i, subviews_.size())),
                             views[i]);
        } else {
            insertSubview(views[i], i);
        }
    }
}

bool View::isDescendant(const View& ancestor) const {
    // The walk starts at this view, so a view counts as its own descendant; insertSubview makes a
    // separate test for the opposite case of inserting a view into itself.
    for (const View* view = this; view; view = view->superview().get()) {
        if (view == &ancestor) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<ScrollView> View::enclosingScrollView() const {
    // Starts at the superview, so a scroll view asked for its enclosing one does not answer with
    // itself.
    for (auto view = superview(); view; view = view->superview()) {
        if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(view)) {
            return scrollView;
        }
    }
    return nullptr;
}

std::shared_ptr<View> View::viewWithIdentifier(std::string_view identifier) {
    // Looks at this view first, then through each subview's whole subtree in turn; with duplicates
    // the first one met wins.
    if (identifier_ == identifier) {
        return self<View>();
    }
    for (const auto& child : subviews_) {
        if (auto found = child->viewWithIdentifier(identifier)) {
            return found;
        }
    }
    return nullptr;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag) {
        return self<View>();
    }
    for (const auto& child : subviews_) {
        if (auto found = child->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

void View::setWindowOfContentView(const std::shared_ptr<Window>& window) {
    displayMayHaveChanged();
    // The old window has to be read before it is overwritten, since the notification needs both
    // and does nothing when they are equal.
    auto old = window_.lock();
    window_ = window;
    notifyWindowChange(old, window);
}

// ---- Appearance

void View::setHidden(bool hidden) {
    if (hidden_ == hidden) {
        return;
    }
    displayMayHaveChanged();
    hidden_ = hidden;
}

bool View::isHiddenOrHasHiddenAncestor() const {
    for (const View* view = this; view; view = view->superview().get()) {
        if (view->hidden_) {
            return true;
        }
    }
    return false;
}

void View::setWantsLayer(bool wants) {
    displayMayHaveChanged();
    if (wants && !layer_) {
        layer_ = Layer::make();
        // frameDidChange passes on later changes only, so a new layer has to be given the current
        // frame here.
        layer_->setFrame(frame_);
    } else if (!wants) {
        layer_.reset();
    }
}

void View::setLayer(const std::shared_ptr<Layer>& layer) {
    displayMayHaveChanged();
    layer_ = layer;
    if (layer_) {
        layer_->setFrame(frame_);
    }
}

// ---- Drawing

void View::setNeedsDisplay(bool needs) {
    displayMayHaveChanged();
    needsDisplay_ = needs;
    if (needs) {
        ++displayRequests_;
        lastInvalidRect_ = bounds();
    }
}

void View::setNeedsDisplayInRect(Rect rect) {
    displayMayHaveChanged();
    needsDisplay_ = true;
    ++displayRequests_;
    // A new request replaces the rectangle and is not joined to the earlier one. The drawing does
    // not depend on it, because recordDrawing draws the whole bounds.
    lastInvalidRect_ = rect;
}

void View::draw(Rect) {}

std::vector<DrawingCommand> View::recordDrawing() {
    GraphicsContext context(isFlipped());
    // draw() is given no context, so this scope provides the current one, and only until the
    // method returns.
    GraphicsContext::CurrentScope scope(context);
    draw(bounds());
    return context.commands();
}

void View::displayIfNeeded() {
    displayMayHaveChanged();
    if (needsDisplay_) {
        lastDrawing_ = recordDrawing();
        needsDisplay_ = false;
    }
    // A request marks only the view itself and not its ancestors, so subviews are visited even
    // when this view has nothing to draw.
    for (const auto& child : subviews_) {
        child->displayIfNeeded();
    }
}

// ---- Size and constraints

void View::invalidateIntrinsicContentSize() {
    displayMayHaveChanged();
    ++intrinsicInvalidations_;
}

LayoutPriority View::contentHuggingPriority(LayoutOrientation orientation) const {
    return hugging_[orientationIndex(orientation)];
}

void View::setContentHuggingPriority(LayoutPriority priority, LayoutOrientation orientation) {
    displayMayHaveChanged();
    hugging_[orientationIndex(orientation)] = priority;
}

LayoutPriority View::contentCompressionResistancePriority(LayoutOrientation orientation) const {
    return compression_[orientationIndex(orientation)];
}

void View::setContentCompressionResistancePriority(LayoutPriority priority, LayoutOrientation orientation) {
    displayMayHaveChanged();
    compression_[orientationIndex(orientation)] = priority;
}

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    displayMayHaveChanged();
    if (!constraint ||
        std::find(constraints_.begin(), constraints_.end(), constraint) != constraints_.end()) {
        return;
    }
    // A constraint has one holder. Leaving the former one also marks that view for an update.
    if (auto holder = constraint->holder(); holder && holder.get() != this) {
        holder->removeConstraint(constraint);
    }
    constraints_.push_back(constraint);
    constraint->holder_ = self<View>();
    needsUpdateConstraints_ = true;
}

void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    displayMayHaveChanged();
    for (const auto& constraint : constraints) {
        addConstraint(constraint);
    }
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    displayMayHaveChanged();
    auto found = std::find(constraints_.begin(), constraints_.end(), constraint);
    if (found == constraints_.end()) {
        return;
    }
    constraints_.erase(found);
    constraint->holder_.reset();
    needsUpdateConstraints_ = true;
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    displayMayHaveChanged();
    for (const auto& constraint : constraints) {
        removeConstraint(constraint);
    }
}

void View::updateConstraintsForSubtreeIfNeeded() {
    displayMayHaveChanged();
    // Subviews go first, so this view's updateConstraints can build on what theirs have done.
    for (const auto& child : subviews_) {
        child->updateConstraintsForSubtreeIfNeeded();
    }
    if (needsUpdateConstraints_) {
        // Cleared before the call, so that a request made during updateConstraints stays for the
        // next pass.
        needsUpdateConstraints_ = false;
        ++updateConstraintsCount_;
        updateConstraints();
    }
}

void View::layoutSubtreeIfNeeded() {
    displayMayHaveChanged();
    // The opposite order to the constraints: this view lays itself out first, since layout() may
    // give subviews new frames, and theirs follows.
    if (needsLayout_) {
        needsLayout_ = false;
        layout();
    }
    for (const auto& child : subviews_) {
        child->layoutSubtreeIfNeeded();
    }
}

// ---- Tracking and cursors

void View::addTrackingArea(const std::shared_ptr<TrackingArea>& area) {
    displayMayHaveChanged();
    if (!area || std::find(trackingAreas_.begin(), trackingAreas_.end(), area) != trackingAreas_.end()) {
        return;
    }
    area->view_ = self<View>();
    trackingAreas_.push_back(area);
}

void View::removeTrackingArea(const std::shared_ptr<TrackingArea>& area) {
    displayMayHaveChanged();
    auto found = std::find(trackingAreas_.begin(), trackingAreas_.end(), area);
    // The area's back pointer is reset while `found` is still valid; erasing ends that.
    if (found != trackingAreas_.end()) {
        (*found)->view_.reset();
        trackingAreas_.erase(found);
    }
}

void View::addCursorRect(Rect rect, Cursor cursor) {
    displayMayHaveChanged();
    cursorRects_.push_back(CursorRect{rect, std::move(cursor)});
}

std::shared_ptr<Responder> View::nextResponder() const {
    // Events climb by the first link that exists: one set by hand, then the view's controller,
    // then the superview. The window comes last and is reached from the top of the tree, whose
    // view holds the pointer.
    if (auto explicitNext = Responder::nextResponder()) {
        return explicitNext;
    }
    if (auto controller = viewController_.lock()) {
        return controller;
    }
    if (auto parent = superview()) {
        return parent;
    }
    return window_.lock();
}

std::string View::description() const {
    std::string text = "<" + className();
    if (!identifier_.empty()) {
        text += " " + identifier_;
    }
    return text + " " + describe(frame_) + ">";
}

}  // namespace platform::ui
