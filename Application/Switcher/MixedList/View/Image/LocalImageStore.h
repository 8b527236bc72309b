#pragma once

#include <optional>

#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Bitmap.h"
#include "Support/Rx/Single.h"

namespace velmar {

// Image files given by URL (an installed application's icon file), rendered at an exact pixel size
// off the main thread.
class LocalImageStore {
public:
    virtual ~LocalImageStore() = default;
    // A cold single: nothing is read or rendered until it is subscribed.
    virtual rx::Single<std::optional<platform::Bitmap>> image(const platform::URL& url,
                                                              double width,
                                                              double height) = 0;
};

}  // namespace velmar
