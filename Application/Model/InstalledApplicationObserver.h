/*
 * Keeps a source of application URLs and a bundle filter together under shared ownership, with no
 * subscription or filtering of its own. The members are public and not const, so a holder can
 * replace them.
 */
#pragma once

#include <memory>

#include "Application/Model/FiltersByBundle.h"
#include "Application/Model/ObservesApplicationURLs.h"

namespace velmar {

// Where the installed-application store would be filled from; held, never called.
class InstalledApplicationObserver {
public:
    InstalledApplicationObserver(std::shared_ptr<ObservesApplicationURLs> observesApplicationURLs,
                                 std::shared_ptr<FiltersByBundle> filtersByBundle)
        : observesApplicationURLs(std::move(observesApplicationURLs)),
          filtersByBundle(std::move(filtersByBundle)) {}

    std::shared_ptr<ObservesApplicationURLs> observesApplicationURLs;
    std::shared_ptr<FiltersByBundle> filtersByBundle;
};

}  // namespace velmar
