#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Bundle.h"

namespace velmar {

// The text of a bundle resource read whole as UTF-8; nothing when the bundle has no such resource,
// it cannot be read (or is larger than a page should be), or it is not valid UTF-8.
std::optional<std::string> contentsOfResource(std::string_view named,
                                              std::string_view withExtension,
                                              const platform::Bundle& bundle);

// The bundle of the application library's own resources (its text pages).
platform::Bundle applicationLibraryBundle();

// One of the application library's pages ("<named>.html"), as contentsOfResource reads it, with
// the keys it names (written with the platform's symbols) named as the session names them.
std::optional<std::string> applicationLibraryPage(std::string_view named);

}  // namespace velmar
