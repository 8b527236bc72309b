#pragma once

#include <memory>
#include <vector>

#include "Application/Switcher/MixedList/View/Image/NSImageStore.h"

namespace velmar {

// Has an icon store render the running applications' icons at the pixel sizes the switcher's rows
// show them, as Velmar starts and as applications launch or show another icon. A list that shows an
// application then finds its icon kept, and its first picture has the icons in it: a render started
// only when the row is made comes a frame after the rest of the list. Renders run on the store's
// scheduler; nothing waits for them. The application notifications come on the main thread.
class RunningApplicationIconPreparer {
public:
    RunningApplicationIconPreparer(std::shared_ptr<NSImageStore> store, std::vector<double> pixelSizes);
    ~RunningApplicationIconPreparer();
    RunningApplicationIconPreparer(const RunningApplicationIconPreparer&) = delete;
    RunningApplicationIconPreparer& operator=(const RunningApplicationIconPreparer&) = delete;

    // Renders the icons of the applications running now, then follows launches and icon changes.
    // A later call renders again what is not kept and observes once.
    void start();

private:
    void prepare(const platform::Bitmap& icon) const;

    const std::shared_ptr<NSImageStore> store_;
    const std::vector<double> pixelSizes_;
    std::vector<std::shared_ptr<const void>> observers_;
};

}  // namespace velmar
