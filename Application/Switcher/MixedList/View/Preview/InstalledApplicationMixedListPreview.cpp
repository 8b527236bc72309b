/*
 * Turns the current application item into an icon load and two texts. The load only starts here,
 * so name and path show without waiting for the icon.
 */
#include "Application/Switcher/MixedList/View/Preview/InstalledApplicationMixedListPreview.h"

#include "Application/Switcher/MixedList/View/ShownTitle.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/Images/Image.h"

namespace velmar {

void InstalledApplicationMixedListPreview::update() {
    Theme theme = getsTheme_->getTheme();
    const auto& application = dataItem_->installedApplication;
    std::optional<platform::URL> iconURL;
    if (application.iconFileURL) {
        iconURL = platform::URL::parse(*application.iconFileURL);
    }
    // The image object is made inside the render, so the icon file is read on the scheduler.
    loadIcon([iconURL]() -> std::shared_ptr<const platform::ui::Image> {
        // A missing or unparsable icon URL gives no image, which empties the layer instead of
        // leaving the icon of the application before.
        return iconURL ? platform::ui::Image::byReferencingURL(*iconURL) : nullptr;
    });
    setCentred(*titleTextField,
               stringAttributer_.attributedString(shownTitle(application.name, dataItem_->applicationNameMatchingIndices)),
               theme);
    std::string path = application.url;
    if (auto url = platform::URL::parse(application.url)) {
        path = url->path();
    }
    setCentred(*subTextField, platform::AttributedString(path), theme);
}

}  // namespace velmar
