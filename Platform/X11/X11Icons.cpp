/*
 * Turns the raw icon data of X windows into bitmaps and decides which source gives an application
 * its icon. One function scans a list of images for the size that suits, another converts server
 * pixmaps bit by bit or byte by byte, and both check the claimed sizes against the data held
 * before reading pixels. The lookup calls the window's readers in turn and stops at the first
 * result; when they give nothing it goes to the desktop entry and the themes, whose answer it
 * remembers by class and instance name.
 */
#include "Platform/X11/X11Icons.h"

#include <algorithm>
#include <vector>

#include "Platform/X11/IconFiles.h"

namespace platform::x11 {

std::optional<Bitmap> chooseNetWmIcon(const std::uint32_t* values,
                                      std::size_t count,
                                      int pixels,
                                      std::string name) {
    std::size_t bestAt = 0;
    int bestWidth = 0;
    int bestHeight = 0;
    bool found = false;
    // Nearest: the smallest at least `pixels` on its longer side, else the largest.
    auto better = [&](int size, int bestSize) {
        if (!found) {
            return true;
        }
        const bool fits = size >= pixels;
        const bool bestFits = bestSize >= pixels;
        // An image that reaches the size asked beats one that does not; only within the same group
        // do the sizes themselves decide.
        if (fits != bestFits) {
            return fits;
        }
        return fits ? size < bestSize : size > bestSize;
    };
    std::size_t at = 0;
    // No step takes at past count, since pixels are skipped only after they are known to be there,
    // so this unsigned subtraction cannot wrap.
    while (count - at >= 2) {
        const std::uint32_t width = values[at];
        const std::uint32_t height = values[at + 1];
        at += 2;
        if (width == 0 || height == 0) {
            continue;  // an empty image: the next one follows at once
        }
        if (width > static_cast<std::uint32_t>(kMaxIconPixels) ||
            height > static_cast<std::uint32_t>(kMaxIconPixels)) {
            // Its pixels can be skipped only if they are all there.
            const std::uint64_t claimed = std::uint64_t(width) * height;
            // The product of two 32-bit sides fits in 64 bits, so even the largest claim is
            // compared without wrapping.
            if (claimed > count - at) {
                break;
            }
            at += static_cast<std::size_t>(claimed);
            continue;
        }
        const std::size_t area = std::size_t(width) * height;
        if (area > count - at) {
            break;  // claims more than the value holds: nothing after it can be trusted
        }
        const int size = static_cast<int>(std::max(width, height));
        // For 64 pixels and sizes 16, 128, 48, 256 in that order: 16 is taken as the first, 128
        // replaces it because it fits, 48 does not fit and 256 is larger, so 128 stays. Of equal
        // sizes the earlier one stays.
        if (better(size, std::max(bestWidth, bestHeight))) {
            bestAt = at;
            bestWidth = static_cast<int>(width);
            bestHeight = static_cast<int>(height);
            found = true;
        }
        at += area;
    }
    if (!found) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> image(values + bestAt, values + bestAt + std::size_t(bestWidth) * bestHeight);
    return Bitmap::fromPixels(bestWidth, bestHeight, std::move(image), std::move(name));
}

namespace {

bool iconBitmapBit(const IconPixmapImage& image, int x, int y) {
    const std::size_t byte = static_cast<std::size_t>(y) * image.stride + x / 8;
    // Pixel x = 1 is bit 1 of its byte when the least significant bit comes first, else bit 6.
    const int bit = image.leastSignificantBitFirst ? x % 8 : 7 - x % 8;
    return ((image.data[byte] >> bit) & 1) != 0;
}

bool iconImageHolds(const IconPixmapImage& image, int bitsPerPixel) {
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxIconPixels ||
        image.height > kMaxIconPixels || image.data == nullptr) {
        return false;
    }
    const std::size_t rowBytes = (static_cast<std::size_t>(image.width) * bitsPerPixel + 7) / 8;
    // The last row needs only its own bytes, not a full stride: a 3 × 2 bitmap with stride 4 needs
    // 4 + 1 = 5 bytes.
    return image.stride >= 0 && static_cast<std::size_t>(image.stride) >= rowBytes &&
           static_cast<std::size_t>(image.stride) * (image.height - 1) + rowBytes <= image.size;
}

}  // namespace

std::optional<Bitmap> bitmapFromIconPixmap(const IconPixmapImage& image,
                                           const std::optional<IconPixmapImage>& mask,
                                           std::string name) {
    const int bitsPerPixel = image.depth == 1 ? 1 : 32;
    if ((image.depth != 1 && image.depth != 24 && image.depth != 32) ||
        !iconImageHolds(image, bitsPerPixel)) {
        return std::nullopt;
    }
    // A mask that does not match is ignored rather than failing the icon, which then comes out
    // fully opaque.
    const bool masked = mask && mask->depth == 1 && mask->width == image.width &&
                        mask->height == image.height && iconImageHolds(*mask, 1);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t colour;
            if (image.depth == 1) {
                colour = iconBitmapBit(image, x, y) ? 0x000000u : 0xFFFFFFu;
            } else {
                const std::uint8_t* at = image.data + static_cast<std::size_t>(y) * image.stride + x * 4;
                // The bytes lie blue, green, red; the fourth is not read, so even at depth 32
                // opacity comes from the mask alone.
                colour = (std::uint32_t(at[2]) << 16) | (std::uint32_t(at[1]) << 8) | at[0];
            }
            const bool opaque = !masked || iconBitmapBit(*mask, x, y);
            pixels[static_cast<std::size_t>(y) * image.width + x] = opaque ? (0xFF000000u | colour) : 0u;
        }
    }
    return Bitmap::fromPixels(image.width, image.height, std::move(pixels), std::move(name));
}

ApplicationIconLookup::ApplicationIconLookup(DesktopEntries entries, IconThemes themes, int pixels)
    : entries_(std::move(entries)), themes_(std::move(themes)), pixels_(pixels) {}

std::optional<Bitmap> ApplicationIconLookup::icon(const Window& window) {
    if (window.netWmIcon) {
        if (auto icon = window.netWmIcon()) {
            return icon;
        }
    }
    if (window.hintsIcon) {
        if (auto icon = window.hintsIcon()) {
            return icon;
        }
    }
    return desktopEntryIcon(window.className, window.instanceName);
}

std::optional<Bitmap> ApplicationIconLookup::desktopEntryIcon(const std::string& className,
                                                              const std::string& instanceName) {
    // The zero byte keeps the two names apart in the key: "ab" with "c" and "a" with "bc" do not
    // share an entry.
    const std::string key = className + '\0' + instanceName;
    const dispatch::TimePoint now = dispatch::now();
    // A found icon is returned from here for as long as the lookup lives. A remembered miss counts
    // only while less than the interval has passed; at exactly 30 seconds the search runs again.
    if (auto known = byClass_.find(key);
        known != byClass_.end() &&
        (known->second.icon || now - known->second.lookedAt < dispatch::seconds(kIconLookAgainSeconds))) {
        return known->second.icon;
    }
    std::optional<Bitmap> icon;
    if (auto entry = entries_.find(className, instanceName); entry && !entry->icon.empty()) {
        if (auto file = themes_.find(entry->icon, pixels_)) {
            std::string error;
            icon = loadIconFile(*file, pixels_, error);
        }
    }
    byClass_[key] = Known{icon, now};
    return icon;
}

}  // namespace platform::x11
