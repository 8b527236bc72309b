#pragma once

#include <memory>

#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/Image/DeferredImageRender.h"
#include "Application/Theme/Theme.h"
#include "Platform/UI/Images/ImageView.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Scheduler.h"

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
    // Shows what `makesImage` makes in the image layer, resized to fit, rendered at the image area's
    // bounds on `scheduler`. The load started before into `disposeBag` ends here, so a slow image of
    // an earlier item never replaces the current one; the layer keeps its picture until the new one
    // arrives. Nothing without a layer.
    void loadImageIntoLayer(const std::shared_ptr<CGImageLoader>& cgImageLoader,
                            MakesImage makesImage,
                            const rx::SchedulerRef& scheduler,
                            rx::DisposeBag& disposeBag);

private:
    const std::shared_ptr<logging::Logger> log_;
};

}  // namespace velmar
