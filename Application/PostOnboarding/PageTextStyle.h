#pragma once

#include <string_view>

#include "Platform/Foundation/AttributedString.h"

namespace velmar {

// The text pages of the post-onboarding window and the end of the tutorial, styled: "h1" in the
// bold system font of 22 points, "p" in the system font of 16 points.
platform::AttributedString styledPageText(std::string_view markup);

}  // namespace velmar
