#pragma once

// What a window tells its delegate. Every method has a default; a delegate overrides what it
// needs. windowShouldClose is asked only when the user closes the window (performClose), never
// when the program calls close().
namespace platform::ui {

class Window;

class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;

    virtual bool windowShouldClose(Window&) { return true; }
    virtual void windowWillClose(Window&) {}
    virtual void windowDidBecomeKey(Window&) {}
    virtual void windowDidResignKey(Window&) {}
    virtual void windowDidBecomeMain(Window&) {}
    virtual void windowDidResignMain(Window&) {}
    virtual void windowDidMove(Window&) {}
    virtual void windowDidResize(Window&) {}
};

}  // namespace platform::ui
