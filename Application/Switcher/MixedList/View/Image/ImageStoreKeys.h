#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Bitmap.h"

namespace velmar {

namespace detail {

// A CGFloat's hash: its IEEE-754 bit pattern, with 0.0 and -0.0 alike (both 0).
inline std::size_t hashOfDimension(double value) {
    if (value == 0) {
        return 0;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<std::size_t>(bits);
}

}  // namespace detail

// A rendered icon's place in the cache: its pixel size and the icon it was rendered from. Icons are
// compared as pictures (same size, same pixels), so the same icon carried by two copies of a
// process record shares one entry.
struct NSImageStoreKey {
    double width = 0;
    double height = 0;
    platform::Bitmap nsImage;

    bool operator==(const NSImageStoreKey& other) const {
        return width == other.width && height == other.height && nsImage == other.nsImage;
    }
};

struct NSImageStoreKeyHash {
    std::size_t operator()(const NSImageStoreKey& key) const {
        // Size and top-left pixel: equal pictures always agree on them.
        std::size_t image = std::hash<std::uint64_t>()((static_cast<std::uint64_t>(key.nsImage.pixelsWide()) << 40) ^
                                                       (static_cast<std::uint64_t>(key.nsImage.pixelsHigh()) << 20) ^
                                                       key.nsImage.fillColor());
        return image ^ detail::hashOfDimension(key.height) ^ detail::hashOfDimension(key.width);
    }
};

// A rendered image file's place in the cache: its pixel size and the file's URL (equal URLs share).
struct LocalImageStoreKey {
    double width = 0;
    double height = 0;
    platform::URL url;

    bool operator==(const LocalImageStoreKey& other) const {
        return width == other.width && height == other.height && url == other.url;
    }
};

struct LocalImageStoreKeyHash {
    std::size_t operator()(const LocalImageStoreKey& key) const {
        return std::hash<std::string>()(key.url.absoluteString()) ^ detail::hashOfDimension(key.height) ^
               detail::hashOfDimension(key.width);
    }
};

}  // namespace velmar
