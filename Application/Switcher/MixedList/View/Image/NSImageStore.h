#pragma once

#include <optional>

#include "Platform/Graphics/Bitmap.h"
#include "Support/Rx/Single.h"

namespace velmar {

// Icons already in memory (a process's icon), rendered at an exact pixel size off the main thread.
class NSImageStore {
public:
    virtual ~NSImageStore() = default;
    // A cold single: nothing is rendered until it is subscribed.
    virtual rx::Single<std::optional<platform::Bitmap>> image(const platform::Bitmap& icon,
                                                              double width,
                                                              double height) = 0;
};

}  // namespace velmar
