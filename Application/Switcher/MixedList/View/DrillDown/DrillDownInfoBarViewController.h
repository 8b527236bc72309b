#pragma once

#include <memory>
#include <optional>

#include "Application/Switcher/MixedList/View/Image/NSImageStore.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// The bar that shows a drilled-down application's icon (nib "DrillDownInfoBarViewController").
class DrillDownInfoBarViewController : public platform::ui::ViewController {
public:
    static constexpr const char* nibName = "DrillDownInfoBarViewController";

    explicit DrillDownInfoBarViewController(std::shared_ptr<NSImageStore> nsImageStore);

    const std::shared_ptr<NSImageStore>& nsImageStore() const { return nsImageStore_; }
    std::optional<rx::DisposeBag> disposeBag;
    std::optional<platform::Bitmap> processIcon;

    platform::ui::Outlet<platform::ui::View> processImageLayer{this, "processImageLayer"};

private:
    const std::shared_ptr<NSImageStore> nsImageStore_;
};

// Makes the one drill-down bar over its image store on first use and hands out the same one after.
class DrillDownInfoBarDataSource {
public:
    explicit DrillDownInfoBarDataSource(std::shared_ptr<NSImageStore> nsImageStore)
        : nsImageStore_(std::move(nsImageStore)) {}

    std::shared_ptr<DrillDownInfoBarViewController> get();

private:
    const std::shared_ptr<NSImageStore> nsImageStore_;
    std::shared_ptr<DrillDownInfoBarViewController> get_;
};

}  // namespace velmar
