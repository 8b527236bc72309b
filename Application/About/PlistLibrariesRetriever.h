#pragma once

#include <memory>

#include "Application/About/LibrariesRetriever.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// The libraries listed in the main bundle's "Libraries.plist": an array of dictionaries with the
// texts "Name", "URL" and "License", in display order. A name that is not a text reads as the empty
// text, a "URL" or "License" that is not a text (or a "URL" that is no absolute web address) as
// absent. A list that is missing or unreadable, or whose root is not an array, gives no libraries
// and is logged; an element that is not a dictionary is left out and logged.
class PlistLibrariesRetriever final : public LibrariesRetriever {
public:
    static constexpr const char* resourceName = "Libraries";
    static constexpr const char* resourceType = "plist";

    explicit PlistLibrariesRetriever(std::shared_ptr<logging::Logger> log) : log_(std::move(log)) {}

    std::vector<Library> getLibraries() const override;

private:
    std::shared_ptr<logging::Logger> log_;
};

}  // namespace velmar
