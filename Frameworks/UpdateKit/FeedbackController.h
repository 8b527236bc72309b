#pragma once

#include <functional>
#include <memory>

#include "Platform/UI/Windows/ViewController.h"
#include "Platform/UI/Windows/WindowDelegate.h"

namespace platform::ui {
class Button;
class TextField;
class TextView;
class Window;
}  // namespace platform::ui

// The kit's feedback window: a titled window of the UI kit with a text view for the message, a field
// for an optional e-mail address, and "Send" and "Cancel" buttons. "Send" keeps the feedback in the
// kit's local file (nothing is sent) and finishes with true; "Cancel" or the close button finishes
// with false. The handler runs once per window, on the main queue, after the window has closed.
//
// Mode 2 (the one the program uses) is the window on its own; other modes show the same window. A
// window still open is shown again; a closed one is made anew.
namespace updatekit {

class FeedbackController final : public platform::ui::ViewController, public platform::ui::WindowDelegate {
public:
    using Handler = std::function<void(bool success)>;

    FeedbackController();

    static std::shared_ptr<FeedbackController> shared();

    // Shows the window (made once, shown again on later calls); a window still open takes the
    // new handler, and the one it replaces finishes with false.
    void showFeedbackWindow(int mode, Handler handler);

    // The window while it exists: on screen, or held by someone. It holds this controller as its
    // content, so the controller holds it weakly; a closed window is let go and made again.
    std::shared_ptr<platform::ui::Window> window() const { return window_.lock(); }
    std::shared_ptr<platform::ui::TextView> messageView() const { return message_; }
    std::shared_ptr<platform::ui::TextField> emailField() const { return email_; }

    void sendPressed(const std::shared_ptr<platform::ui::Object>& sender);
    void cancelPressed(const std::shared_ptr<platform::ui::Object>& sender);

    void loadView() override;
    bool windowShouldClose(platform::ui::Window& window) override;

private:
    void finish(bool success);

    std::weak_ptr<platform::ui::Window> window_;
    std::shared_ptr<platform::ui::TextView> message_;
    std::shared_ptr<platform::ui::TextField> email_;
    Handler handler_;
};

}  // namespace updatekit
