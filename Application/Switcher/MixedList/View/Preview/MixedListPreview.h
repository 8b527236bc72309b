#pragma once

#include <memory>

#include "Application/Theme/Theme.h"
#include "Platform/UI/Images/ImageView.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// The base of the large previews of one list item: a centred title, a centred sub text and an
// image, laid out by the one nib "MixedListPreview" that every kind of preview loads. Main thread.
class MixedListPreview : public platform::ui::ViewController {
public:
    static constexpr const char* nibName = "MixedListPreview";

    explicit MixedListPreview(std::shared_ptr<logging::Logger> log);

    // What the owner calls when the preview's view is about to disappear; nothing by default.
    virtual void clearPreview() {}

    const std::shared_ptr<logging::Logger>& log() const { return log_; }

    platform::ui::Outlet<platform::ui::TextField> titleTextField{this, "titleTextField"};
    platform::ui::Outlet<platform::ui::ImageView> imageView{this, "imageView"};
    platform::ui::Outlet<platform::ui::View> imageLayer{this, "imageLayer"};
    platform::ui::Outlet<platform::ui::TextField> subTextField{this, "subTextField"};

protected:
    // White on the dark theme, black on the light one.
    static platform::Color textColor(Theme theme);
    // Sets a field's text centred, in the theme's colour.
    static void setCentred(platform::ui::TextField& field, platform::AttributedString text, Theme theme);

private:
    const std::shared_ptr<logging::Logger> log_;
};

}  // namespace velmar
