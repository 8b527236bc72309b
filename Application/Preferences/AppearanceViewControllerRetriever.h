#pragma once

#include <memory>

namespace platform::ui {
class ViewController;
}

namespace velmar {

// Gives the appearance pane's view controller, for the preferences window.
class AppearanceViewControllerRetriever {
public:
    virtual ~AppearanceViewControllerRetriever() = default;
    // A new pane on every call.
    virtual std::shared_ptr<platform::ui::ViewController> getViewController() = 0;
};

}  // namespace velmar
