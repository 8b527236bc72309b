/*
 * Builds images either around pixels in memory or around a file path, and puts off reading the
 * file until bitmap() is called. size() without a set size, isValid() and cgImage() all go through
 * bitmap(), which does the read under the mutex and keeps the result. cgImage() then hands those
 * pixels to scaled(), which resamples them.
 */
#include "Platform/UI/Images/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Images/ImageDecoders.h"

namespace platform::ui {

std::shared_ptr<Image> Image::withBitmap(platform::Bitmap bitmap, std::optional<Size> size) {
    auto image = std::make_shared<Image>();
    // The name is taken first because the next line moves the bitmap away.
    image->name_ = bitmap.name();
    image->bitmap_ = std::move(bitmap);
    image->loadTried_ = true;
    image->size_ = size;
    return image;
}

std::shared_ptr<Image> Image::byReferencingURL(const URL& url) {
    return byReferencingFile(url.path());
}

std::shared_ptr<Image> Image::byReferencingFile(std::string path) {
    auto image = std::make_shared<Image>();
    image->name_ = path;
    image->path_ = std::move(path);
    return image;
}

std::shared_ptr<Image> Image::named(std::string_view name) {
    return named(name, Bundle::main());
}

// Tries the extensions in registry order and stops at the first resource found. Nothing is read
// here, so a file that cannot be decoded still gives an image, one without pixels.
std::shared_ptr<Image> Image::named(std::string_view name, const Bundle& bundle) {
    for (const auto& extension : imageExtensions()) {
        if (auto found = bundle.pathForResource(name, extension)) {
            auto image = byReferencingFile(*found);
            image->setName(std::string(name));
            return image;
        }
    }
    return nullptr;
}

Size Image::size() const {
    // A size that was set answers without touching the file.
    if (size_) {
        return *size_;
    }
    auto pixels = bitmap();
    return pixels ? Size{static_cast<double>(pixels->pixelsWide()), static_cast<double>(pixels->pixelsHigh())}
                  : Size{};
}

void Image::setSize(Size size) {
    size_ = size;
}

std::optional<platform::Bitmap> Image::bitmap() const {
    // The lock is held through the read, so threads asking at the same time wait for one result
    // instead of each reading the file.
    std::lock_guard lock(mutex_);
    if (!loadTried_ && path_) {
        ++reads_;
        bitmap_ = readImageFile(*path_);
        // Set only on success: a failed read is tried again at the next call, and each try counts
        // in reads_.
        loadTried_ = bitmap_.has_value();
    }
    return bitmap_;
}

int Image::fileReadCount() const {
    std::lock_guard lock(mutex_);
    return reads_;
}

std::optional<platform::Bitmap> Image::cgImage(Rect proposedRect, const GraphicsContext*) const {
    int width = static_cast<int>(std::trunc(proposedRect.size.width));
    int height = static_cast<int>(std::trunc(proposedRect.size.height));
    // Checked before bitmap(), so an empty rectangle causes no read. A width of 0.9 truncates to 0
    // and counts as empty.
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    auto pixels = bitmap();
    if (!pixels) {
        return std::nullopt;
    }
    return scaled(*pixels, width, height);
}

// Shows only a size that was set; calling size() here could read the file.
std::string Image::description() const {
    Size points = size_ ? *size_ : Size{};
    std::string text = "<Image";
    if (!name_.empty()) {
        text += " " + name_;
    }
    if (size_) {
        text += " " + describe(points);
    }
    return text + ">";
}

platform::Bitmap Image::scaled(const platform::Bitmap& source, int width, int height) {
    if (width <= 0 || height <= 0) {
        return platform::Bitmap(0, 0);
    }
    if (!source.hasPixelBuffer() || (source.pixelsWide() == width && source.pixelsHigh() == height)) {
        if (!source.hasPixelBuffer()) {
            return platform::Bitmap(width, height, source.fillColor(), source.name());
        }
        return source;
    }
    int sw = source.pixelsWide(), sh = source.pixelsHigh();
    // With no source pixels to sample, the result is filled with 0, which is transparent.
    if (sw <= 0 || sh <= 0) {
        return platform::Bitmap(width, height, 0, source.name());
    }
    // Multiplied as std::size_t because 50000 × 50000 would overflow an int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        double sy = std::clamp((y + 0.5) * sh / height - 0.5, 0.0, sh - 1.0);
        int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, sh - 1);
        double fy = sy - y0;
        for (int x = 0; x < width; ++x) {
            // Maps the centre of a target pixel to source coordinates. From 2 to 4 pixels wide, x
            // = 1 gives 1.5 * 2 / 4 - 0.5 = 0.25: three quarters of column 0 and one quarter of
            // column 1. The clamp keeps edge pixels, such as x = 0 at -0.25, inside the source.
            double sx = std::clamp((x + 0.5) * sw / width - 0.5, 0.0, sw - 1.0);
            int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, sw - 1);
            double fx = sx - x0;
            std::uint32_t corners[4] = {source.pixel(x0, y0), source.pixel(x1, y0), source.pixel(x0, y1),
                                        source.pixel(x1, y1)};
            std::uint32_t result = 0;
            // Blends the four bytes of the pixel one at a time, alpha like the colours: first
            // along x in both rows, then between the rows.
            for (int shift = 0; shift < 32; shift += 8) {
                auto channel = [&](int i) { return static_cast<double>((corners[i] >> shift) & 0xFF); };
                double top = channel(0) * (1 - fx) + channel(1) * fx;
                double bottom = channel(2) * (1 - fx) + channel(3) * fx;
                auto value = static_cast<std::uint32_t>(std::lround(top * (1 - fy) + bottom * fy));
                result |= std::min<std::uint32_t>(value, 255) << shift;
            }
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = result;
        }
    }
    return platform::Bitmap::fromPixels(width, height, std::move(pixels), source.name());
}

}  // namespace platform::ui
