#pragma once

#include "Application/Theme/Theme.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// Follows the theme: the current theme at once on subscription, then every theme set afterwards.
class ObservesTheme {
public:
    virtual ~ObservesTheme() = default;
    virtual rx::Observable<Theme> observeTheme() = 0;
};

}  // namespace velmar
