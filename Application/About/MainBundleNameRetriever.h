#pragma once

#include "Application/About/NameRetriever.h"

namespace velmar {

// "CFBundleDisplayName" of the main bundle when it is a text, else "CFBundleName" when it is a
// text, else "Unknown".
class MainBundleNameRetriever final : public NameRetriever {
public:
    std::string getName() const override;
};

}  // namespace velmar
