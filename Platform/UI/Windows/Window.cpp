/*
 * Keeps a window's frame, content view, focus and visibility, and routes events to its views.
 * Ordering in or out and swapping the content view each put the state change between a "will" and
 * a "did" pass over the controllers in the view tree. Key events start at the first responder,
 * while mouse events go to the view under the pointer, except that a pressed view keeps its drags
 * and release. The first responder and the pressed view are held weakly, so each use must lock
 * them and cope with null. Which window is key or main is recorded in the shared Application, not
 * here.
 */
#include "Platform/UI/Windows/Window.h"

#include <algorithm>
#include <atomic>

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Text/TextView.h"
#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Platform/UI/Windows/WindowController.h"
#include "Platform/UI/Windows/WindowPresenter.h"

namespace platform::ui {

namespace {

// Atomic, so windows made on different threads still get distinct numbers, starting at 1.
std::atomic<int> nextWindowNumber{1};

// Rectangles that lie apart give a negative width or height. Both are tested before multiplying,
// because gaps of 10 on both axes would otherwise yield -10 * -10 = 100 instead of 0.
double overlapArea(const Rect& a, const Rect& b) {
    double w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    double h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > 0 && h > 0 ? w * h : 0;
}

// Appends the tree in pre-order, each parent before its subviews; a null root adds nothing. The
// list shares ownership, so the views outlive any handler that removes them while a caller walks
// it.
void collectViews(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& out) {
    if (!view) {
        return;
    }
    out.push_back(view);
    for (const auto& child : view->subviews()) {
        collectViews(child, out);
    }
}

}  // namespace

// Only the height grows: y runs upwards, so the title bar sits above the content and the origin is
// common to both. With fullSizeContentView the content reaches under the title bar and the sizes
// are equal.
Rect Window::frameRect(Rect contentRect, StyleMask styleMask) {
    if ((styleMask & style::titled) && !(styleMask & style::fullSizeContentView)) {
        contentRect.size.height += titleBarHeight;
    }
    return contentRect;
}

// Undoes frameRect, except that a frame shorter than the title bar gives a content height of 0
// rather than a negative one.
Rect Window::contentRect(Rect frameRect, StyleMask styleMask) {
    if ((styleMask & style::titled) && !(styleMask & style::fullSizeContentView)) {
        frameRect.size.height = std::max(0.0, frameRect.size.height - titleBarHeight);
    }
    return frameRect;
}

// The rectangle passed in is the content's, and the frame is derived from it. No content view is
// made here; contentView() creates one on first use.
Window::Window(Rect contentRect, StyleMask styleMask, BackingStoreType, bool)
    : windowNumber_(nextWindowNumber++),
      level_(windowserver::windowLevelForKey(windowserver::WindowLevelKey::normal)),
      styleMask_(styleMask),
      frame_(frameRect(contentRect, styleMask)) {}

Window::Window(const Coder&) : Window(Rect(0, 0, 480, 270), defaultStyle()) {}

Window::~Window() = default;

void Window::setTitle(std::string title) {
    displayMayHaveChanged();
    title_ = std::move(title);
    windowsDidChange();
}

// Alpha leaves visible_ alone, so a fully transparent window still counts as shown and its
// controllers get no disappearance calls.
void Window::setAlphaValue(double alpha) {
    displayMayHaveChanged();
    alpha_ = alpha;
    windowsDidChange();
}

void Window::setStyleMask(StyleMask styleMask) {
    displayMayHaveChanged();
    styleMask_ = styleMask;
    // The frame stays as it was, so adding or removing the title bar changes the content's height
    // instead.
    layOutContentView();
}

// ---- Geometry

void Window::setFrame(Rect frame, bool display, bool animate) {
    displayMayHaveChanged();
    // Kept for the comparisons below, which test origin and size apart: a pure move sends only
    // windowDidMove, and setting an equal frame sends neither call.
    Rect old = frame_;
    frame_ = frame;
    // Every request is recorded with its flags, even one that leaves the frame as it was.
    frameChanges_.push_back(FrameChange{frame, display, animate});
    // Runs before the delegate is called, so the delegate finds the content already at its new
    // size.
    layOutContentView();
    windowsDidChange();
    auto delegate = this->delegate();
    if (delegate && old.origin != frame.origin) {
        delegate->windowDidMove(*this);
    }
    if (delegate && old.size != frame.size) {
        delegate->windowDidResize(*this);
    }
}

void Window::setFrameOrigin(Point origin) {
    displayMayHaveChanged();
    setFrame(Rect(origin, frame_.size), true, false);
}

void Window::setContentSize(Size size) {
    displayMayHaveChanged();
    Rect content = contentRect(frame_, styleMask_);
    // frameRect keeps the old bottom edge, so y is recomputed next. A frame at y 100 with height
    // 300 has its top at 400; a new frame height of 200 therefore moves y to 200.
    Rect frame = frameRect(Rect(content.origin, size), styleMask_);
    // Keep the top edge where it is, as the platform does.
    frame.origin.y = frame_.maxY() - frame.size.height;
    setFrame(frame, true, false);
}

void Window::center() {
    auto target = screen();
    // A window that overlaps no screen is centred on the main one; with no screen at all it stays
    // put.
    if (!target) {
        target = screen::mainScreen();
    }
    if (!target) {
        return;
    }
    Rect area = target->visibleFrame.isEmpty() ? target->frame : target->visibleFrame;
    double x = area.minX() + (area.width() - frame_.width()) / 2;
    // Two thirds of the spare height go below the window, placing it above the middle. In an area
    // 900 high a window 300 high leaves 600: 400 below and 200 above.
    double y = area.minY() + (area.height() - frame_.height()) * 2 / 3;
    setFrameOrigin({x, y});
}

std::optional<Screen> Window::screen() const {
    std::optional<Screen> best;
    // Starting from 0 with a strict comparison means a screen without overlap is not chosen, and
    // on a tie the screen listed first wins.
    double bestArea = 0;
    for (const auto& candidate : screen::screens()) {
        double area = overlapArea(frame_, candidate.frame);
        if (area > bestArea) {
            bestArea = area;
            best = candidate;
        }
    }
    return best;
}

double Window::backingScaleFactor() const {
    if (auto own = screen()) {
        return own->backingScaleFactor;
    }
    // An off-screen window borrows the main screen's scale, and 1.0 stands in when there is no
    // screen.
    if (auto main = screen::mainScreen()) {
        return main->backingScaleFactor;
    }
    return 1.0;
}

// Window coordinates start at the frame's lower-left corner, which is also the content's, so an
// offset is enough and no title bar correction is needed.
Point Window::convertPointToScreen(Point point) const {
    return {frame_.origin.x + point.x, frame_.origin.y + point.y};
}

Point Window::convertPointFromScreen(Point point) const {
    return {point.x - frame_.origin.x, point.y - frame_.origin.y};
}

// ---- Content

std::shared_ptr<View> Window::contentView() {
    if (!contentView_) {
        Rect content = contentRect(frame_, styleMask_);
        // Goes through setContentView so the new view is sized and attached like one given by a
        // caller. Code that reads contentView_ directly still sees null until this has run.
        setContentView(std::make_shared<View>(Rect(0, 0, content.width(), content.height())));
    }
    return contentView_;
}

void Window::layOutContentView() {
    if (contentView_) {
        Rect content = contentRect(frame_, styleMask_);
        contentView_->setFrame(Rect(0, 0, content.width(), content.height()));
    }
}

void Window::setContentView(const std::shared_ptr<View>& view) {
    displayMayHaveChanged();
    // Setting the same view again must not send its controllers a disappearance and an appearance.
    if (view == contentView_) {
        return;
    }
    auto self = this->self<Window>();
    std::vector<std::shared_ptr<ViewController>> leaving;
    std::vector<std::shared_ptr<ViewController>> arriving;
    if (visible_) {
        // Collected while the old tree is still in place; the same list serves the "did" pass
        // after the swap.
        leaving = ViewController::controllersIn(contentView_);
        ViewController::sendWillAppear(leaving, false);
    }
    if (contentView_) {
        // Focus and the pressed view are dropped before the old content is detached, so neither
        // keeps pointing into a tree that has left the window.
        viewWillLeave(*contentView_);
        contentView_->setWindowOfContentView(nullptr);
    }
    // Taken out of its old parent first, so the view is not in two trees at once.
    if (view && view->superview()) {
        view->removeFromSuperview();
    }
    contentView_ = view;
    if (visible_) {
        arriving = ViewController::controllersIn(view);
        ViewController::sendWillAppear(arriving, true);
    }
    if (view) {
        // Sized before it is attached, so the view already has its final frame when it learns of
        // its window.
        layOutContentView();
        view->setWindowOfContentView(self);
    }
    if (visible_) {
        // The leaving controllers finish first, matching the order of the "will" calls above.
        ViewController::sendDidAppear(leaving, false);
        ViewController::sendDidAppear(arriving, true);
    }
}

void Window::setContentViewController(const std::shared_ptr<ViewController>& controller) {
    displayMayHaveChanged();
    // Null only forgets the controller; the content view it supplied stays in the window.
    if (!controller) {
        contentViewController_.reset();
        return;
    }
    // Loads the view if needed, since the window takes its size from it.
    auto view = controller->view();
    Size size = view->frame().size;
    Rect content = contentRect(frame_, styleMask_);
    Rect frame = frameRect(Rect(content.origin, size), styleMask_);
    // Keeps the top edge in place, as setContentSize does; a frame without height has no top edge
    // worth keeping, so its origin is used as it is.
    if (frame_.size.height > 0) {
        frame.origin.y = frame_.maxY() - frame.size.height;
    }
    // Assigned directly rather than through setFrame, so no FrameChange is recorded and the
    // delegate hears of no move or resize.
    frame_ = frame;
    contentViewController_ = controller;
    setContentView(view);
}

// ---- On screen, key and main

void Window::setVisible(bool visible) {
    displayMayHaveChanged();
    // Set before the application is told, so whatever it runs in response sees the new state.
    // Appearance calls are left to orderFront and orderOut, which wrap this method.
    visible_ = visible;
    auto app = Application::shared();
    if (visible) {
        app->windowOrderedIn(self<Window>());
    } else {
        app->windowOrderedOut(self<Window>());
    }
}

void Window::orderFront() {
    displayMayHaveChanged();
    auto app = Application::shared();
    app->registerWindow(self<Window>());
    // A window already on screen is only reported to the application again; its controllers have
    // appeared and must not be told twice.
    if (visible_) {
        app->windowOrderedIn(self<Window>());
        return;
    }
    // One list serves both passes, so a controller told that it will appear is also told that it
    // did, even if the tree changes in between.
    auto controllers = ViewController::controllersIn(contentView_);
    ViewController::sendWillAppear(controllers, true);
    setVisible(true);
    ViewController::sendDidAppear(controllers, true);
}

void Window::orderOut() {
    displayMayHaveChanged();
    // This makes closing twice harmless: the second call finds the window hidden and sends no
    // appearance calls.
    if (!visible_) {
        return;
    }
    // A callback or the application may drop the last other reference, and the window is still
    // used after those calls.
    auto keepAlive = self<Window>();
    auto controllers = ViewController::controllersIn(contentView_);
    ViewController::sendWillAppear(controllers, false);
    setVisible(false);
    ViewController::sendDidAppear(controllers, false);
}

void Window::makeKeyAndOrderFront() {
    displayMayHaveChanged();
    // Ordered in first, so the window is on screen by the time it becomes key.
    orderFront();
    makeKeyWindow();
    if (canBecomeMainWindow()) {
        Application::shared()->setMainWindow(self<Window>());
    }
}

void Window::makeKeyWindow() {
    displayMayHaveChanged();
    if (!canBecomeKeyWindow()) {
        return;
    }
    auto app = Application::shared();
    // Does not order the window in, so a hidden window can become key through this call.
    app->registerWindow(self<Window>());
    app->setKeyWindow(self<Window>());
}

void Window::makeMainWindow() {
    displayMayHaveChanged();
    if (canBecomeMainWindow()) {
        Application::shared()->setMainWindow(self<Window>());
    }
}

bool Window::isKeyWindow() const {
    auto app = Application::shared();
    // While the application is inactive no window reports itself key, even though the application
    // still remembers which one it was.
    return app->keyWindow_.lock().get() == this && app->isActive();
}

bool Window::isMainWindow() const {
    auto app = Application::shared();
    return app->mainWindow_.lock().get() == this && app->isActive();
}

bool Window::canBecomeKeyWindow() const {
    // One of the two styles is enough: a resizable window without a title bar can take keys, a
    // plain borderless one cannot.
    return (styleMask_ & (style::titled | style::resizable)) != 0;
}

bool Window::canBecomeMainWindow() const {
    return canBecomeKeyWindow();
}

void Window::becomeKeyWindow() {
    displayMayHaveChanged();
    // A focus that survives from before is kept, so returning to a window does not throw the user
    // back to the initial responder.
    if (!firstResponder_.lock()) {
        if (auto initial = initialFirstResponder()) {
            makeFirstResponder(initial);
        }
    }
}

void Window::resignKeyWindow() {
    displayMayHaveChanged();
}

void Window::keyStatusChanged(bool isKey) {
    // The delegate may release the window from inside its callback.
    auto keepAlive = self<Window>();
    if (isKey) {
        // The initial focus is settled before the delegate hears of the change.
        becomeKeyWindow();
        if (auto delegate = this->delegate()) {
            delegate->windowDidBecomeKey(*this);
        }
    } else {
        resignKeyWindow();
        if (auto delegate = this->delegate()) {
            delegate->windowDidResignKey(*this);
        }
    }
}

void Window::mainStatusChanged(bool isMain) {
    if (auto delegate = this->delegate()) {
        if (isMain) {
            delegate->windowDidBecomeMain(*this);
        } else {
            delegate->windowDidResignMain(*this);
        }
    }
}

// ---- Closing

void Window::close() {
    displayMayHaveChanged();
    auto keepAlive = self<Window>();
    // Counts every call, including those on a window that is already hidden; the delegate's
    // windowWillClose is likewise sent each time.
    ++closeCount_;
    if (auto delegate = this->delegate()) {
        delegate->windowWillClose(*this);
    }
    // Comes after the delegate call, so a shown window is still on screen while the delegate
    // handles windowWillClose.
    orderOut();
}

bool Window::performClose(const std::shared_ptr<Object>&) {
    // Tested before the delegate is asked, so windowShouldClose is not sent for a window without
    // the closable style. Calling close() directly skips both checks.
    if (!(styleMask_ & style::closable)) {
        return false;
    }
    if (auto delegate = this->delegate(); delegate && !delegate->windowShouldClose(*this)) {
        return false;
    }
    close();
    return true;
}

// ---- Responders

std::shared_ptr<Responder> Window::firstResponder() const {
    if (auto responder = firstResponder_.lock()) {
        return responder;
    }
    // The window stands in when no view has the focus, so key events always have a receiver.
    return std::const_pointer_cast<Window>(self<Window>());
}

bool Window::makeFirstResponder(const std::shared_ptr<Responder>& responder) {
    auto current = firstResponder_.lock();
    // Null and the window itself both mean that no view should have the focus, which is stored as
    // an empty firstResponder_.
    bool toWindow = !responder || responder.get() == this;
    // Nothing would change, so the responder is not made to resign and take the focus again.
    if ((toWindow && !current) || (current && current == responder)) {
        return true;
    }
    // The current responder may refuse, for example to keep unfinished input; the focus then stays
    // with it.
    if (current && !current->resignFirstResponder()) {
        return false;
    }
    // From here the old responder has given up the focus. If the new one declines below, the focus
    // falls to the window and does not go back.
    firstResponder_.reset();
    if (toWindow) {
        return true;
    }
    // A view of the key-view loop takes the focus when given it, though a click would not give it.
    auto asView = std::dynamic_pointer_cast<View>(responder);
    if (!responder->acceptsFirstResponder() && !(asView && asView->canBecomeKeyView())) {
        return false;
    }
    // Stored before becomeFirstResponder runs, so that call sees itself in place and may pass the
    // focus on.
    firstResponder_ = responder;
    if (!responder->becomeFirstResponder()) {
        // Cleared only if it is still ours: a responder that refused may have given the focus to
        // another one meanwhile, and that choice must stand.
        if (firstResponder_.lock() == responder) {
            firstResponder_.reset();
        }
        return false;
    }
    return true;
}

std::shared_ptr<TextView> Window::fieldEditor(bool createFlag, const std::shared_ptr<Object>&) {
    // One editor serves the whole window and is kept once made. With createFlag false this is a
    // mere lookup, which may return null.
    if (!fieldEditor_ && createFlag) {
        fieldEditor_ = std::make_shared<TextView>();
        fieldEditor_->setFieldEditor(true);
    }
    return fieldEditor_;
}

// ---- The key-view loop

std::vector<std::shared_ptr<View>> Window::keyViewLoop() const {
    std::vector<std::shared_ptr<View>> views;
    // The loop follows tree order and is rebuilt on each call, so views added, removed or hidden
    // since the last Tab are taken into account.
    collectViews(contentView_, views);
    std::vector<std::shared_ptr<View>> loop;
    for (const auto& view : views) {
        if (view->canBecomeKeyView() && !view->isHiddenOrHasHiddenAncestor()) {
            loop.push_back(view);
        }
    }
    return loop;
}

std::shared_ptr<View> Window::focusedView() const {
    auto responder = firstResponder_.lock();
    // A field editor acts for the field it edits, which is its next responder. Without this step
    // Tab would look for the editor in the loop instead of the field.
    if (auto editor = std::dynamic_pointer_cast<TextView>(responder); editor && editor->isFieldEditor()) {
        return std::dynamic_pointer_cast<View>(editor->nextResponder());
    }
    return std::dynamic_pointer_cast<View>(responder);
}

bool Window::selectNextKeyView() {
    return selectKeyView(true);
}

bool Window::selectPreviousKeyView() {
    return selectKeyView(false);
}

bool Window::selectKeyView(bool forward) {
    displayMayHaveChanged();
    auto loop = keyViewLoop();
    if (loop.empty()) {
        return false;
    }
    auto current = std::find(loop.begin(), loop.end(), focusedView());
    const auto count = static_cast<std::ptrdiff_t>(loop.size());
    std::ptrdiff_t index = 0;
    if (current == loop.end()) {
        // With no focused view in the loop, going forward starts at the first view and going
        // backward at the last.
        index = forward ? 0 : count - 1;
    } else {
        // Adding count keeps the remainder from going negative. With three views, stepping back
        // from index 0 gives (0 - 1 + 3) % 3 = 2.
        index = ((current - loop.begin()) + (forward ? 1 : -1) + count) % count;
    }
    // A view that refuses the focus is passed over.
    for (std::ptrdiff_t tried = 0; tried < count; ++tried) {
        const auto& candidate = loop[static_cast<std::size_t>(index)];
        // Having come round to the focused view, no other view took the focus; a loop holding only
        // that view ends here at once. False lets keyDown pass the Tab on.
        if (candidate == focusedView()) {
            return false;
        }
        if (makeFirstResponder(candidate)) {
            return true;
        }
        index = (index + (forward ? 1 : -1) + count) % count;
    }
    return false;
}

void Window::keyDown(const Event& event) {
    // Only these three modifiers decide whether the key matches. Shift is read apart because it
    // picks the direction, and others such as caps lock have no effect.
    const ModifierFlags held =
        event.modifierFlags() & (modifiers::command | modifiers::control | modifiers::option);
    const bool backwards = (event.modifierFlags() & modifiers::shift) != 0;
    if (event.keyCode() == events::keys::tab && held == modifiers::control) {
        std::shared_ptr<TabView> tabs;
        // The nearest enclosing tab view that shows its tabs wins, so nested tab views switch the
        // inner one first.
        for (auto view = focusedView(); view && !tabs; view = view->superview()) {
            if (auto candidate = std::dynamic_pointer_cast<TabView>(view);
                candidate && candidate->showsTabs()) {
                tabs = candidate;
            }
        }
        // With the focus outside any such tab view, the first visible one in tree order is used.
        // If there is none, the key goes on to Responder::keyDown.
        if (!tabs) {
            std::vector<std::shared_ptr<View>> views;
            collectViews(contentView_, views);
            for (const auto& view : views) {
                auto candidate = std::dynamic_pointer_cast<TabView>(view);
                if (candidate && candidate->showsTabs() && !candidate->isHiddenOrHasHiddenAncestor()) {
                    tabs = candidate;
                    break;
                }
            }
        }
        if (tabs) {
            if (backwards) {
                tabs->selectPreviousTabViewItem(true);
            } else {
                tabs->selectNextTabViewItem(true);
            }
            return;
        }
    } else if (event.keyCode() == events::keys::tab && held == 0) {
        if (backwards ? selectPreviousKeyView() : selectNextKeyView()) {
            return;
        }
    }
    Responder::keyDown(event);
}

// ---- Events

void Window::sendEvent(const Event& incoming) {
    displayMayHaveChanged();
    auto self = this->self<Window>();
    // An event without a window is stamped with this one, so handlers can rely on event.window().
    Event event = incoming.window() ? incoming : incoming.withWindow(self, incoming.locationInWindow());
    switch (event.type()) {
        case events::EventType::keyDown:
            firstResponder()->keyDown(event);
            return;
        case events::EventType::keyUp:
            firstResponder()->keyUp(event);
            return;
        case events::EventType::flagsChanged:
            firstResponder()->flagsChanged(event);
            return;
        case events::EventType::mouseMoved:
            // Moves skip hit testing: tracking areas and the first responder receive them instead.
            mouseMovedTo(event.locationInWindow());
            return;
        // Dropped here because updateTracking works out enter and exit for each area from the
        // pointer's position.
        case events::EventType::mouseEntered:
        case events::EventType::mouseExited:
        case events::EventType::cursorUpdate:
            return;
        default:
            break;
    }
    auto content = contentView();
    std::shared_ptr<View> hit = content->hitTest(event.locationInWindow());
    switch (event.type()) {
        case events::EventType::leftMouseDown: {
            // Brought forward before the press is delivered; the same click still reaches the view
            // under it.
            if (!isKeyWindow() && canBecomeKeyWindow()) {
                makeKeyAndOrderFront();
            }
            if (hit && hit->acceptsFirstResponder()) {
                // The result is ignored: if the old responder keeps the focus, the view still gets
                // its mouseDown.
                makeFirstResponder(hit);
            }
            // Stored even when null, so a press that hits nothing does not leave an earlier view
            // to receive the drags.
            mouseDownView_ = hit;
            if (hit) {
                hit->mouseDown(event);
            }
            return;
        }
        case events::EventType::leftMouseUp: {
            // The release belongs to the view that was pressed, even if the pointer has left it;
            // the view under the pointer gets it only when that view is gone. The record is
            // cleared before the handler runs.
            auto target = mouseDownView_.lock();
            mouseDownView_.reset();
            if (!target) {
                target = hit;
            }
            if (target) {
                target->mouseUp(event);
            }
            return;
        }
        case events::EventType::leftMouseDragged:
            // A drag without a live pressed view is dropped rather than given to the view under
            // the pointer.
            if (auto target = mouseDownView_.lock()) {
                target->mouseDragged(event);
            }
            return;
        case events::EventType::rightMouseDown:
            if (hit) {
                hit->rightMouseDown(event);
            }
            return;
        case events::EventType::scrollWheel:
            if (hit) {
                hit->scrollWheel(event);
            }
            return;
        default:
            return;
    }
}

void Window::mouseMovedTo(Point locationInWindow) {
    displayMayHaveChanged();
    lastMouseLocation_ = locationInWindow;
    updateTracking(locationInWindow);
    // Tracking areas are served regardless of this flag, which governs only the first responder's
    // share.
    if (acceptsMouseMoved_) {
        auto self = this->self<Window>();
        firstResponder()->mouseMoved(
            Event::mouseEvent(events::EventType::mouseMoved, locationInWindow, 0, self));
    }
}

void Window::mouseExited() {
    displayMayHaveChanged();
    lastMouseLocation_.reset();
    // No location means that no area can contain the pointer, so each area still marked inside is
    // now left.
    updateTracking(std::nullopt);
}

void Window::updateTracking(std::optional<Point> location) {
    displayMayHaveChanged();
    auto self = this->self<Window>();
    std::vector<std::shared_ptr<View>> views;
    collectViews(contentView_, views);
    struct Delivery {
        std::shared_ptr<TrackingArea> area;
        events::EventType type;
    };
    // Collected first and sent afterwards, because a handler may add or remove views or tracking
    // areas while the loops below walk them.
    std::vector<Delivery> deliveries;
    bool key = isKeyWindow();
    bool appActive = Application::shared()->isActive();
    for (const auto& view : views) {
        for (const auto& area : view->trackingAreas()) {
            auto options = area->options();
            // One matching activation option is enough.
            bool active = (options & tracking::activeAlways) ||
                          ((options & tracking::activeInKeyWindow) && key) ||
                          ((options & tracking::activeInActiveApp) && appActive) ||
                          ((options & tracking::activeWhenFirstResponder) && firstResponder() == view);
            bool inside = false;
            // An inactive area, a hidden view or a hidden window counts as outside, so an area
            // entered earlier gets its exit on the next update.
            if (active && location && visible_ && !view->isHiddenOrHasHiddenAncestor()) {
                // With inVisibleRect the view's visible part replaces the area's own rectangle.
                Rect rect = (options & tracking::inVisibleRect) ? view->visibleRect() : area->rect();
                inside = rect.contains(view->convertFromWindow(*location));
            }
            if (inside != area->inside_) {
                // Updated even for an area that did not ask for enter and exit, so the state stays
                // right for the next comparison.
                area->inside_ = inside;
                if (options & tracking::mouseEnteredAndExited) {
                    deliveries.push_back(
                        {area, inside ? events::EventType::mouseEntered : events::EventType::mouseExited});
                }
            }
            // An area with both options gets its entered event first and then a moved event for
            // the same position.
            if (inside && (options & tracking::mouseMoved)) {
                deliveries.push_back({area, events::EventType::mouseMoved});
            }
        }
    }
    for (const auto& delivery : deliveries) {
        // Looked up at delivery, since an earlier handler may have released the owner.
        auto owner = delivery.area->owner();
        if (!owner) {
            continue;
        }
        Event event = Event::enterExitEvent(delivery.type, location.value_or(Point{}), self, delivery.area);
        if (delivery.type == events::EventType::mouseEntered) {
            owner->mouseEntered(event);
        } else if (delivery.type == events::EventType::mouseExited) {
            owner->mouseExited(event);
        } else {
            owner->mouseMoved(event);
        }
    }
}

void Window::viewWillLeave(View& view) {
    if (auto responder = firstResponder_.lock()) {
        auto asView = std::dynamic_pointer_cast<View>(responder);
        std::shared_ptr<View> owner = asView;
        if (auto editor = std::dynamic_pointer_cast<TextView>(responder); editor && editor->isFieldEditor()) {
            // While a field is being edited the focus belongs to a field editor, so the field it
            // serves decides whether the focus is leaving.
            owner = std::dynamic_pointer_cast<View>(editor->nextResponder());
        }
        if (owner && owner->isDescendant(view)) {
            // Cleared without calling resignFirstResponder: the view is going in any case, so it
            // gets no chance to refuse.
            firstResponder_.reset();
        }
    }
    if (auto down = mouseDownView_.lock(); down && down->isDescendant(view)) {
        mouseDownView_.reset();
    }
}

// ---- Layout and drawing

void Window::updateConstraintsIfNeeded() {
    displayMayHaveChanged();
    // Counts passes asked for, including those made without a content view.
    ++constraintPasses_;
    if (contentView_) {
        contentView_->updateConstraintsForSubtreeIfNeeded();
    }
}

void Window::layoutIfNeeded() {
    displayMayHaveChanged();
    if (contentView_) {
        contentView_->layoutSubtreeIfNeeded();
    }
}

void Window::displayIfNeeded() {
    displayMayHaveChanged();
    if (contentView_) {
        contentView_->displayIfNeeded();
    }
}

void Window::invalidateCursorRects(const std::shared_ptr<View>& view) {
    displayMayHaveChanged();
    if (view) {
        // Old rectangles go first, otherwise each reset would add to those already there.
        view->discardCursorRects();
        view->resetCursorRects();
    }
}

void Window::resetCursorRects() {
    std::vector<std::shared_ptr<View>> views;
    collectViews(contentView_, views);
    for (const auto& view : views) {
        invalidateCursorRects(view);
    }
}

std::optional<Cursor> Window::cursorAt(Point locationInWindow) const {
    std::vector<std::shared_ptr<View>> views;
    collectViews(contentView_, views);
    std::optional<Cursor> cursor;
    for (const auto& view : views) {
        if (view->isHiddenOrHasHiddenAncestor()) {
            continue;
        }
        Point local = view->convertFromWindow(locationInWindow);
        for (const auto& rect : view->cursorRects()) {
            if (rect.rect.contains(local) && view->visibleRect().contains(local)) {
                // Later matches overwrite earlier ones. As parents precede their subviews, a
                // subview's cursor beats its parent's, and a later sibling's beats an earlier
                // one's.
                cursor = rect.cursor;
            }
        }
    }
    return cursor;
}

std::shared_ptr<WindowController> Window::windowController() const {
    if (!windowController_) {
        return nullptr;
    }
    // Turns the stored pointer into an owning one; the result is null if no shared pointer owns
    // the controller or its destruction has begun.
    return std::dynamic_pointer_cast<WindowController>(windowController_->weak_from_this().lock());
}

std::shared_ptr<Responder> Window::nextResponder() const {
    // A next responder set explicitly takes precedence; otherwise the chain runs on to the
    // window's controller, or ends with null if it has none.
    if (auto explicitNext = Responder::nextResponder()) {
        return explicitNext;
    }
    return windowController();
}

std::string Window::description() const {
    return "<" + className() + " " + std::to_string(windowNumber_) + " \"" + title_ + "\" " +
           describe(frame_) + ">";
}

}  // namespace platform::ui
