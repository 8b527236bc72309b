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
    // The same About view on every call of one retriever.
    virtual std::shared_ptr<platform::ui::ViewController> getViewController() = 0;
};

}  // namespace velmar
