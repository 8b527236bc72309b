#pragma once

#include "Application/About/CopyrightRetriever.h"

namespace velmar {

// "NSHumanReadableCopyright" of the main bundle; the empty text when the bundle carries no text
// there, so the About view shows no copyright rather than failing.
class MainBundleCopyrightRetriever final : public CopyrightRetriever {
public:
    std::string getCopyright() const override;
};

}  // namespace velmar
