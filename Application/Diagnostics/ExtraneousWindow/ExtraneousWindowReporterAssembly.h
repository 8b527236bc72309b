#pragma once

#include "Support/DI/Assembly.h"

namespace velmar {

// The reporter's container: a new window, view controller, list layout, row and data-source
// factories and report factory for every window controller resolved; one view model and one set of
// previews (window, application and tab) for the container's life. The last-focus store, images,
// accessibility, the theme and match settings and the error tracker come from the containers above.
class ExtraneousWindowReporterAssembly final : public di::Assembly {
public:
    static constexpr const char* imageLoaderSchedulerName = "imageLoaderScheduler";

    void assemble(di::Container& container) override;
};

}  // namespace velmar
