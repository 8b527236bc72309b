#pragma once

#include <memory>

#include "Application/About/LibrariesRetriever.h"
#include "Platform/Foundation/AttributedString.h"

namespace velmar {

// The text of the libraries window. For each library in order: its name in the 14-point system
// font; when it has an address, " - " and the address as a link whose value is the address's text;
// when it has a licence, two line feeds and the licence; then two line feeds. Only the name carries
// a font.
struct LibrariesTextRetriever {
    static constexpr double nameFontSize = 14;

    std::shared_ptr<LibrariesRetriever> librariesRetriever;

    platform::AttributedString getText() const;
};

}  // namespace velmar
