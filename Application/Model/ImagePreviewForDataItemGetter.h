#pragma once

#include <memory>

#include "Application/Model/GetsImagePreviewForDataItem.h"
#include "Application/Model/WindowImageStore.h"

namespace velmar {

// A window item's picture stream from the shared image store.
class ImagePreviewForDataItemGetter final : public GetsImagePreviewForDataItem {
public:
    explicit ImagePreviewForDataItemGetter(std::shared_ptr<WindowImageStore> windowImageStore)
        : windowImageStore_(std::move(windowImageStore)) {}

    std::optional<rx::Observable<WindowImage>> getImagePreview(const MixedListDataItem& forDataItem) override;

private:
    const std::shared_ptr<WindowImageStore> windowImageStore_;
};

}  // namespace velmar
