#pragma once

#include <memory>

namespace platform::ui {
class Image;
}

namespace velmar {

// Gives the application's icon, for the About view.
class IconRetriever {
public:
    virtual ~IconRetriever() = default;
    virtual std::shared_ptr<platform::ui::Image> getIcon() const = 0;
};

}  // namespace velmar
