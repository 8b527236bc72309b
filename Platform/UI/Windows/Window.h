#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Color.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Screen/Screen.h"
#include "Platform/UI/Resources/Coder.h"
#include "Platform/UI/Views/Appearance.h"
#include "Platform/UI/Windows/Cursor.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/Responder.h"
#include "Platform/UI/Windows/WindowDelegate.h"
#include "Platform/WindowServer/WindowLevel.h"

// A window of the application: frame (screen coordinates, origin bottom left, y up), title, level,
// style, collection behaviour, opacity and colour, alpha, key and main status, first responder and
// field editor, delegate, and the content view (controller).
//
// Showing and hiding: makeKeyAndOrderFront / orderFront put the window on screen (its view
// controllers appear); orderOut and close take it off. A window whose alpha is 0 is still on
// screen. Key status: the application has one key window; a window is key while it is that window
// and the application is active (so a window made key while another application is active
// becomes key when this one is activated, and resigns key when another application is activated).
//
// Closing: close() is the program's close (tells the delegate windowWillClose, orders out);
// performClose() is the user's close (the close button): it needs the closable style, asks the
// delegate windowShouldClose and only then closes.
//
// Subclasses override canBecomeKeyWindow, canBecomeMainWindow, fieldEditor and makeFirstResponder
// as the platform's windows allow.
namespace platform::ui {

class TextView;
class View;
class ViewController;
class WindowController;

using StyleMask = std::uint64_t;
namespace style {
inline constexpr StyleMask borderless = 0;
inline constexpr StyleMask titled = 1 << 0;
inline constexpr StyleMask closable = 1 << 1;
inline constexpr StyleMask miniaturizable = 1 << 2;
inline constexpr StyleMask resizable = 1 << 3;
inline constexpr StyleMask utilityWindow = 1 << 4;
inline constexpr StyleMask nonactivatingPanel = 1 << 7;
inline constexpr StyleMask hudWindow = 1 << 13;
inline constexpr StyleMask fullSizeContentView = 1 << 15;
}  // namespace style

using CollectionBehavior = std::uint64_t;
namespace collection {
inline constexpr CollectionBehavior defaultBehavior = 0;
inline constexpr CollectionBehavior canJoinAllSpaces = 1 << 0;
inline constexpr CollectionBehavior moveToActiveSpace = 1 << 1;
inline constexpr CollectionBehavior managed = 1 << 2;
inline constexpr CollectionBehavior transient = 1 << 3;
inline constexpr CollectionBehavior stationary = 1 << 4;
inline constexpr CollectionBehavior participatesInCycle = 1 << 5;
inline constexpr CollectionBehavior ignoresCycle = 1 << 6;
inline constexpr CollectionBehavior fullScreenPrimary = 1 << 7;
inline constexpr CollectionBehavior fullScreenAuxiliary = 1 << 8;
}  // namespace collection

enum class BackingStoreType { retained = 0, nonretained = 1, buffered = 2 };

using Screen = screen::Screen;
using WindowLevel = windowserver::WindowLevel;

class Window : public Responder {
public:
    Window(Rect contentRect,
           StyleMask styleMask,
           BackingStoreType backing = BackingStoreType::buffered,
           bool defer = false);
    explicit Window(const Coder& coder);
    ~Window() override;

    // A window around a view controller (the platform's constructor of a window from a content
    // view controller): titled, closable, miniaturizable and resizable, its content the size of
    // the controller's view (which is loaded here). Subclasses come in through their
    // (Rect, StyleMask, BackingStoreType, bool) constructor.
    template <class W = Window>
    static std::shared_ptr<W> withContentViewController(const std::shared_ptr<ViewController>& controller) {
        auto window =
            std::make_shared<W>(Rect(0, 0, 0, 0), defaultStyle(), BackingStoreType::buffered, false);
        window->setContentViewController(controller);
        return window;
    }
    static constexpr StyleMask defaultStyle() {
        return style::titled | style::closable | style::miniaturizable | style::resizable;
    }
    // The height of the title bar of a titled window.
    static constexpr double titleBarHeight = 28;
    static Rect frameRect(Rect contentRect, StyleMask styleMask);
    static Rect contentRect(Rect frameRect, StyleMask styleMask);

    int windowNumber() const { return windowNumber_; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    WindowLevel level() const { return level_; }
    void setLevel(WindowLevel level) {
        displayMayHaveChanged();
        level_ = level;
    }
    StyleMask styleMask() const { return styleMask_; }
    void setStyleMask(StyleMask styleMask);
    CollectionBehavior collectionBehavior() const { return collectionBehavior_; }
    void setCollectionBehavior(CollectionBehavior behavior) {
        displayMayHaveChanged();
        collectionBehavior_ = behavior;
    }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) {
        displayMayHaveChanged();
        opaque_ = opaque;
    }
    // The window background: the standard light grey unless set.
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color) {
        displayMayHaveChanged();
        backgroundColor_ = color;
    }
    bool hasShadow() const { return hasShadow_; }
    void setHasShadow(bool hasShadow) {
        displayMayHaveChanged();
        hasShadow_ = hasShadow;
    }
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double alpha);
    const std::optional<Appearance>& appearance() const { return appearance_; }
    void setAppearance(std::optional<Appearance> appearance) {
        displayMayHaveChanged();
        appearance_ = std::move(appearance);
    }
    const std::string& accessibilityRole() const { return accessibilityRole_; }
    void setAccessibilityRole(std::string role) {
        displayMayHaveChanged();
        accessibilityRole_ = std::move(role);
    }
    const std::string& accessibilitySubrole() const { return accessibilitySubrole_; }
    void setAccessibilitySubrole(std::string subrole) {
        displayMayHaveChanged();
        accessibilitySubrole_ = std::move(subrole);
    }

    // ---- Geometry

    Rect frame() const { return frame_; }
    // Moves or resizes the window. Nothing animates here; the last call's display and animate
    // flags are kept for tests.
    void setFrame(Rect frame, bool display, bool animate = false);
    void setFrameOrigin(Point origin);
    void setContentSize(Size size);
    // The content area in screen coordinates.
    Rect contentRectInScreen() const { return contentRect(frame_, styleMask_); }
    // Centres the window on its screen (slightly above the middle, as the platform does).
    void center();
    struct FrameChange {
        Rect frame;
        bool display = false;
        bool animate = false;
    };
    const std::vector<FrameChange>& frameChanges() const { return frameChanges_; }
    // The screen holding most of the window; nothing when it is on none.
    std::optional<Screen> screen() const;
    // The scale of the window's screen, else of the main screen, else 1.
    double backingScaleFactor() const;
    // A point in the window's coordinates (origin bottom left of the frame) on the screen, and back.
    Point convertPointToScreen(Point point) const;
    Point convertPointFromScreen(Point point) const;

    // ---- Content

    // The content view; a plain view is made on first use when none was set.
    std::shared_ptr<View> contentView();
    void setContentView(const std::shared_ptr<View>& view);
    std::shared_ptr<ViewController> contentViewController() const { return contentViewController_; }
    // Makes the controller's view (loading it) the content view and sizes the content to it.
    void setContentViewController(const std::shared_ptr<ViewController>& controller);

    // ---- On screen, key and main

    bool isVisible() const { return visible_; }
    void orderFront();
    void orderFrontRegardless() {
        displayMayHaveChanged();
        orderFront();
    }
    void orderOut();
    void makeKeyAndOrderFront();
    void makeKeyWindow();
    void makeMainWindow();
    bool isKeyWindow() const;
    bool isMainWindow() const;
    // By default only windows with a title bar or a resize bar can become key or main.
    virtual bool canBecomeKeyWindow() const;
    virtual bool canBecomeMainWindow() const;
    // Called when the window becomes or stops being key.
    virtual void becomeKeyWindow();
    virtual void resignKeyWindow();

    // ---- Closing

    void close();
    // The user's close; false when the window has no close button or the delegate refused.
    bool performClose(const std::shared_ptr<Object>& sender = nullptr);
    bool isReleasedWhenClosed() const { return releasedWhenClosed_; }
    void setReleasedWhenClosed(bool released) {
        displayMayHaveChanged();
        releasedWhenClosed_ = released;
    }
    bool isOneShot() const { return oneShot_; }
    void setOneShot(bool oneShot) {
        displayMayHaveChanged();
        oneShot_ = oneShot;
    }
    // How many times the window was closed (by either way).
    int closeCount() const { return closeCount_; }

    // ---- Responders

    // The current first responder; the window itself when no view has the focus.
    std::shared_ptr<Responder> firstResponder() const;
    // Moves the focus: asks the current first responder to resign (it may refuse: then nothing
    // changes and the answer is false), then the new one to become first responder. Null makes
    // the window itself first responder. A text field that becomes first responder hands the
    // focus to the window's field editor (see TextField).
    virtual bool makeFirstResponder(const std::shared_ptr<Responder>& responder);
    // The window's field editor: one text view per window, made when first asked with create.
    virtual std::shared_ptr<TextView> fieldEditor(bool createFlag, const std::shared_ptr<Object>& forObject);
    // The key-view loop: the visible views that can take the focus (View::canBecomeKeyView), in
    // the order of the view tree. These give the focus to the one after (before) the view that
    // holds it, going round; the first (last) when none does. False when there is none to go to.
    bool selectNextKeyView();
    bool selectPreviousKeyView();
    std::vector<std::shared_ptr<View>> keyViewLoop() const;
    std::shared_ptr<View> initialFirstResponder() const { return initialFirstResponder_.lock(); }
    void setInitialFirstResponder(const std::shared_ptr<View>& view) {
        displayMayHaveChanged();
        initialFirstResponder_ = view;
    }

    // ---- Events

    // Delivers an event: key events to the first responder, mouse events to the view under the
    // mouse (a click first makes the window key and its view first responder when it accepts).
    void sendEvent(const Event& event);
    // What no responder under the window handled: Tab and Shift-Tab move the focus along the
    // key-view loop; Control-Tab and Control-Shift-Tab show the next (previous) page of the tab
    // view that holds the focus, else of the window's first tab view with tabs, going round.
    void keyDown(const Event& event) override;
    bool acceptsMouseMovedEvents() const { return acceptsMouseMoved_; }
    void setAcceptsMouseMovedEvents(bool accepts) {
        displayMayHaveChanged();
        acceptsMouseMoved_ = accepts;
    }
    // The mouse moved to a point of the window (origin bottom left of the frame); tracking areas
    // are told and, when accepted, a mouse-moved event goes to the first responder.
    void mouseMovedTo(Point locationInWindow);
    // The mouse left the window: every tracking area it was in is told.
    void mouseExited();

    // ---- Delegate and controller

    std::shared_ptr<WindowDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<WindowDelegate>& delegate) {
        displayMayHaveChanged();
        delegate_ = delegate;
    }
    std::shared_ptr<WindowController> windowController() const;

    // ---- Layout and drawing

    // Runs updateConstraints on every view that needs it; counts the passes.
    void updateConstraintsIfNeeded();
    int updateConstraintsPassCount() const { return constraintPasses_; }
    void layoutIfNeeded();
    void displayIfNeeded();
    // Asks a view for its cursor rectangles again.
    void invalidateCursorRects(const std::shared_ptr<View>& view);
    // Asks every view again.
    void resetCursorRects();
    // The cursor over a point of the window: the last cursor rectangle containing it.
    std::optional<Cursor> cursorAt(Point locationInWindow) const;

    std::shared_ptr<Responder> nextResponder() const override;

    std::string description() const;

private:
    friend class Application;
    friend class View;
    friend class WindowController;
    friend class TextField;

    void setVisible(bool visible);
    void keyStatusChanged(bool isKey);
    void mainStatusChanged(bool isMain);
    void viewWillLeave(View& view);
    void layOutContentView();
    void updateTracking(std::optional<Point> locationInWindow);
    bool selectKeyView(bool forward);
    // The view that holds the focus: the first responder, or the text field a field editor edits.
    std::shared_ptr<View> focusedView() const;

    int windowNumber_;
    std::string title_;
    WindowLevel level_;
    StyleMask styleMask_;
    CollectionBehavior collectionBehavior_ = collection::defaultBehavior;
    bool opaque_ = true;
    Color backgroundColor_ = Color::grey(0.93);
    bool hasShadow_ = true;
    double alpha_ = 1.0;
    std::optional<Appearance> appearance_;
    std::string accessibilityRole_ = "AXWindow";
    std::string accessibilitySubrole_ = "AXStandardWindow";
    Rect frame_;
    std::vector<FrameChange> frameChanges_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<ViewController> contentViewController_;
    bool visible_ = false;
    bool releasedWhenClosed_ = true;
    bool oneShot_ = false;
    int closeCount_ = 0;
    std::weak_ptr<Responder> firstResponder_;
    std::shared_ptr<TextView> fieldEditor_;
    std::weak_ptr<View> initialFirstResponder_;
    bool acceptsMouseMoved_ = false;
    std::weak_ptr<View> mouseDownView_;
    std::optional<Point> lastMouseLocation_;
    std::weak_ptr<WindowDelegate> delegate_;
    WindowController* windowController_ = nullptr;  // the controller clears it when it goes
    int constraintPasses_ = 0;
};

}  // namespace platform::ui
