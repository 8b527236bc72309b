#pragma once

#include <memory>

#include "Platform/UI/Resources/Coder.h"
#include "Platform/UI/Windows/Responder.h"

// A window controller owns its window (the window refers back to it and passes it the events its
// views leave unhandled). windowDidLoad runs when a window is loaded from an interface file; for a
// window made in code the program calls it itself, as the platform's programs do.
namespace platform::ui {

class ViewController;
class Window;

class WindowController : public Responder {
public:
    explicit WindowController(const std::shared_ptr<Window>& window = nullptr);
    explicit WindowController(const Coder& coder);
    ~WindowController() override;

    std::shared_ptr<Window> window() const { return window_; }
    void setWindow(const std::shared_ptr<Window>& window);
    bool isWindowLoaded() const { return window_ != nullptr; }

    virtual void windowDidLoad() {}
    // Makes the window key and brings it to the front.
    virtual void showWindow(const std::shared_ptr<Object>& sender = nullptr);
    // Closes the window (the program's close: the delegate is not asked).
    virtual void close();

    std::shared_ptr<ViewController> contentViewController() const;
    void setContentViewController(const std::shared_ptr<ViewController>& controller);

private:
    std::shared_ptr<Window> window_;
};

}  // namespace platform::ui
