/*
 * Keeps the two-way link between a controller and its window: the controller holds the window
 * strongly, the window holds a raw pointer back, and setWindow and the destructor keep both ends
 * in step. The other methods forward to the window; with no window they do nothing, or answer
 * null.
 */
#include "Platform/UI/Windows/WindowController.h"

#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {

WindowController::WindowController(const std::shared_ptr<Window>& window) {
    setWindow(window);
}

WindowController::WindowController(const Coder&) {}

WindowController::~WindowController() {
    if (window_ && window_->windowController_ == this) {
        window_->windowController_ = nullptr;
    }
}

void WindowController::setWindow(const std::shared_ptr<Window>& window) {
    displayMayHaveChanged();
    // The back pointer is cleared only while it still names this controller: when another
    // controller has since taken the same window, that newer link must survive.
    if (window_ && window_->windowController_ == this) {
        window_->windowController_ = nullptr;
    }
    window_ = window;
    if (window_) {
        window_->windowController_ = this;
    }
}

void WindowController::showWindow(const std::shared_ptr<Object>&) {
    if (window_) {
        window_->makeKeyAndOrderFront();
    }
}

void WindowController::close() {
    displayMayHaveChanged();
    if (window_) {
        window_->close();
    }
}

std::shared_ptr<ViewController> WindowController::contentViewController() const {
    return window_ ? window_->contentViewController() : nullptr;
}

void WindowController::setContentViewController(const std::shared_ptr<ViewController>& controller) {
    displayMayHaveChanged();
    if (window_) {
        window_->setContentViewController(controller);
    }
}

}  // namespace platform::ui
