#pragma once

#include "Application/About/VersionRetriever.h"

namespace velmar {

// "CFBundleShortVersionString" of the main bundle when it is a text, else "Unknown".
class MainBundleVersionRetriever final : public VersionRetriever {
public:
    std::string getVersion() const override;
};

}  // namespace velmar
