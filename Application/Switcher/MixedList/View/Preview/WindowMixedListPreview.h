#pragma once

#include <memory>
#include <optional>

#include "Application/Model/WindowImageStore.h"
#include "Application/Search/StringAttributer.h"
#include "Application/Switcher/MixedList/View/Preview/MixedListPreview.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Application/Theme/GetsTheme.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// The preview of a window: its title, its application's name and its live picture. Another window
// clears the picture first; the same window keeps it until the next one arrives. At most one picture
// subscription at a time. Main thread.
class WindowMixedListPreview final : public MixedListPreview {
public:
    WindowMixedListPreview(std::shared_ptr<WindowImageStore> windowImageStore,
                           StringAttributer stringAttributer,
                           std::shared_ptr<GetsTheme> getsTheme,
                           std::shared_ptr<logging::Logger> log);

    const std::shared_ptr<const WindowMixedListDataItem>& dataItem() const { return dataItem_; }
    void setDataItem(std::shared_ptr<const WindowMixedListDataItem> dataItem);

    // Empties the image view and ends the picture subscription.
    void clearPreview() override;

private:
    void updateFromDataItem(const std::shared_ptr<const WindowMixedListDataItem>& oldValue);

    const std::shared_ptr<WindowImageStore> windowImageStore_;
    const StringAttributer stringAttributer_;
    const std::shared_ptr<GetsTheme> getsTheme_;
    std::shared_ptr<const WindowMixedListDataItem> dataItem_;
    std::optional<rx::DisposeBag> disposeBag_;
};

}  // namespace velmar
