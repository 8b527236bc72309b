#pragma once

#include <memory>

namespace platform::ui {
class ViewController;
}

namespace velmar {

// Gives the About pane's view controller, for the preferences window.
class AboutViewControllerRetriever {
public:
    virtual ~AboutViewControllerRetriever() = default;
    // None while the pane's assembly registers no view controller.
    virtual std::shared_ptr<platform::ui::ViewController> viewController() = 0;
};

}  // namespace velmar
