/*
 * Shows a feedback form and reports how it ended through one pending handler. showFeedbackWindow
 * stores the handler; Send, Cancel and the close button each take it out before queuing it on the
 * main queue, so it cannot run twice. Send also hands the form's contents to UpdateKit as a line
 * of JSON. The controller and its fields outlive the window, which is held weakly and made again
 * when gone.
 */
#include "Frameworks/UpdateKit/FeedbackController.h"

#include <nlohmann/json.hpp>

#include "Frameworks/UpdateKit/UpdateKit.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Text/TextView.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Dispatch/Clock.h"
#include "Support/Dispatch/Queue.h"

namespace updatekit {

using platform::Rect;
using namespace platform::ui;

FeedbackController::FeedbackController() {
    addAction("sendPressed:", &FeedbackController::sendPressed);
    addAction("cancelPressed:", &FeedbackController::cancelPressed);
}

std::shared_ptr<FeedbackController> FeedbackController::shared() {
    // Never deleted, so the controller outlives other statics at exit.
    static auto* controller = new std::shared_ptr<FeedbackController>(std::make_shared<FeedbackController>());
    return *controller;
}

void FeedbackController::loadView() {
    auto root = std::make_shared<View>(Rect(0, 0, 460, 300));
    root->addSubview(
        TextField::label("Tell us what you think of Velmar, or what went wrong.", Rect(20, 262, 420, 20)));
    // The message and e-mail fields are kept as members because sendPressed reads them later.
    message_ = std::make_shared<TextView>(Rect(20, 100, 420, 150));
    root->addSubview(message_);
    root->addSubview(TextField::label("E-mail (optional):", Rect(20, 66, 130, 22)));
    email_ = std::make_shared<TextField>(Rect(150, 64, 290, 24));
    email_->setPlaceholderString("you@example.com");
    root->addSubview(email_);
    auto cancel = Button::pushButton("Cancel", Rect(250, 16, 90, 32));
    auto send = Button::pushButton("Send", Rect(350, 16, 90, 32));
    // The action names must match those registered in the constructor.
    cancel->setTarget(self<Object>());
    cancel->setAction("cancelPressed:");
    send->setTarget(self<Object>());
    send->setAction("sendPressed:");
    root->addSubview(cancel);
    root->addSubview(send);
    setView(root);
}

void FeedbackController::showFeedbackWindow(int, Handler handler) {
    // A second call while the form is open ends the first caller's wait with false. That call is
    // queued, so the old handler runs after the new one is in place.
    if (handler_) {
        auto replaced = std::move(handler_);
        dispatch::Queue::main()->async([replaced] { replaced(false); });
    }
    handler_ = std::move(handler);
    auto window = window_.lock();
    if (!window) {
        window = Window::withContentViewController(self<ViewController>());
        window->setTitle("Send Feedback");
        window->setDelegate(std::dynamic_pointer_cast<WindowDelegate>(self<Object>()));
        window_ = window;
    }
    window->makeKeyAndOrderFront();
}

void FeedbackController::sendPressed(const std::shared_ptr<Object>&) {
    nlohmann::json line = {{"kind", "feedback"},
                           {"time", dispatch::wallClockSeconds()},
                           {"message", message_ ? message_->string() : std::string()},
                           {"email", email_ ? email_->stringValue() : std::string()}};
    // Indent -1 keeps the JSON on one line, with line breaks in the message escaped. Invalid UTF-8
    // is replaced; the default handling would throw.
    UpdateKit::shared().keepLine(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    finish(true);
}

void FeedbackController::cancelPressed(const std::shared_ptr<Object>&) {
    finish(false);
}

// The close button does not pass through finish, so it reports false here and leaves the typed
// message in place.
bool FeedbackController::windowShouldClose(Window&) {
    auto handler = std::move(handler_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly for the
    // later tests of handler_.
    handler_ = nullptr;
    if (handler) {
        dispatch::Queue::main()->async([handler] { handler(false); });
    }
    return true;
}

void FeedbackController::finish(bool success) {
    // Taken before the window closes, so a delegate call during the close would find no handler to
    // run a second time.
    auto handler = std::move(handler_);
    handler_ = nullptr;
    if (auto window = window_.lock()) {
        window->close();
    }
    // The message is cleared for the next use of the form; the e-mail address stays.
    if (message_) {
        message_->setString("");
    }
    if (handler) {
        dispatch::Queue::main()->async([handler, success] { handler(success); });
    }
}

}  // namespace updatekit
