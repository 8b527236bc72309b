#pragma once

#include "Application/About/IconRetriever.h"

namespace velmar {

// The shared application's icon.
class ApplicationIconRetriever final : public IconRetriever {
public:
    std::shared_ptr<platform::ui::Image> getIcon() const override;
};

}  // namespace velmar
