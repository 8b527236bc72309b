#pragma once

#include <memory>

namespace platform::ui {
class Window;
}

namespace velmar {

// Shows the quit dialog: in a window of its own when given none, else in the given window.
class DisplaysQuitDialog {
public:
    virtual ~DisplaysQuitDialog() = default;
    virtual void display(const std::shared_ptr<platform::ui::Window>& window) = 0;
};

}  // namespace velmar
