#pragma once

#include <memory>

// Where the application's windows are shown when the platform runs on a real display. On the
// headless desktop there is none: windows exist only in the model (and in pictures). A backend that
// shows windows installs one at start; the kit tells it when what it must show may have changed (a
// window ordered in or out, moved, resized, made transparent or opaque), and the presenter reads the
// windows back from the application (Application::windows) when it next presents. Everything here
// runs on the main thread.
namespace platform::ui {

class PopUpButton;
class Window;

class WindowPresenter {
public:
    virtual ~WindowPresenter() = default;
    // Something about the application's windows changed; the presenter brings the display in line
    // later on the main run loop, once for any number of calls in between.
    virtual void windowsDidChange() = 0;
    // The user opened a pop-up button's menu (it is open in the model now). A display that draws no
    // menus of its own shows it as a window, and the item chosen there is the user's pick
    // (PopUpButton::userSelectItem). Without a presenter the menu is only open in the model.
    virtual void popUpMenuOpened(const std::shared_ptr<PopUpButton>& popUp) { (void)popUp; }
    // A window that is not shown yet but will be, at once, on a key (the switcher): a display that
    // draws windows into pictures may draw it once ahead, unseen, so that its first showing does not
    // wait on what only a first drawing makes (glyphs, kept shadows, code run for the first time).
    // Called again for such a window drawn before, once a picture is set into it: the picture may
    // be made ready then, ahead of the frame that draws it, which may not come before the window is
    // hidden (its next showing opens with it). A window on screen shows the picture at once: it is
    // one picture come, not a change among many that a frame gathers.
    virtual void prepareDrawing(const std::shared_ptr<Window>& window) { (void)window; }
};

// The presenter of the process, or null; installing null removes it.
void setWindowPresenter(std::shared_ptr<WindowPresenter> presenter);
std::shared_ptr<WindowPresenter> windowPresenter();
// Tells the presenter, if there is one.
void windowsDidChange();
void prepareDrawing(const std::shared_ptr<Window>& window);

}  // namespace platform::ui
