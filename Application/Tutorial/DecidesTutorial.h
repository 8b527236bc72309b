#pragma once

#include <string>

#include "Support/Rx/Single.h"

namespace velmar {

// The name of the tutorial starter for this download. Never fails; delivers on the subscribing thread.
class DecidesTutorial {
public:
    virtual ~DecidesTutorial() = default;
    virtual rx::Single<std::string> decideTutorialStarterName() = 0;
};

}  // namespace velmar
