#include "Platform/Render/CairoImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace platform::render {

namespace {

void setError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

std::string describe(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

bool fits(long long width, long long height, std::string* error) {
    if (width > maximumSurfaceSide || height > maximumSurfaceSide) {
        setError(error, "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels is larger than " + std::to_string(maximumSurfaceSide) +
                            " pixels a side");
        return false;
    }
    if (width * height > maximumSurfacePixels) {
        setError(error, "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels is larger than " + std::to_string(maximumSurfacePixels) + " pixels");
        return false;
    }
    return true;
}

}  // namespace

bool isDrawableScale(double scale) {
    return std::isfinite(scale) && scale > 0 && scale <= maximumScale;
}

std::optional<SurfaceSize> surfaceSizeFor(Size points, double scale, std::string* error) {
    if (!isDrawableScale(scale)) {
        setError(error,
                 "the scale " + describe(scale) + " is not above 0 and at most " + describe(maximumScale));
        return std::nullopt;
    }
    if (!std::isfinite(points.width) || !std::isfinite(points.height) || points.width < 0 ||
        points.height < 0) {
        setError(error,
                 "the size " + describe(points.width) + " x " + describe(points.height) + " cannot be drawn");
        return std::nullopt;
    }
    // Compared as doubles first: the product may not fit an integer.
    double width = std::max(1.0, std::ceil(points.width * scale));
    double height = std::max(1.0, std::ceil(points.height * scale));
    if (width > maximumSurfaceSide || height > maximumSurfaceSide) {
        setError(error, "a picture of " + describe(points.width) + " x " + describe(points.height) +
                            " points at scale " + describe(scale) + " is larger than " +
                            std::to_string(maximumSurfaceSide) + " pixels a side");
        return std::nullopt;
    }
    if (!fits(static_cast<long long>(width), static_cast<long long>(height), error)) {
        return std::nullopt;
    }
    return SurfaceSize{static_cast<int>(width), static_cast<int>(height)};
}

cairo_surface_t* createSurface(SurfaceSize size, std::string* error) {
    if (size.width <= 0 || size.height <= 0) {
        setError(error, "a picture needs at least one pixel");
        return nullptr;
    }
    if (!fits(size.width, size.height, error)) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        setError(error, std::string("cannot make a picture of ") + std::to_string(size.width) + " x " +
                            std::to_string(size.height) +
                            " pixels: " + cairo_status_to_string(cairo_surface_status(surface)));
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

cairo_surface_t* surfaceFromBitmap(const Bitmap& image, std::string* error) {
    int width = image.pixelsWide(), height = image.pixelsHigh();
    cairo_surface_t* surface = createSurface({width, height}, error);
    if (!surface) {
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // An opaque pixel is the same premultiplied, a transparent one is all zero: most pictures (window
    // captures) are opaque throughout, and their rows are copied as they are.
    const auto premultiplied = [](std::uint32_t argb) -> std::uint32_t {
        const std::uint32_t a = argb >> 24;
        if (a == 0xFF) {
            return argb;
        }
        if (a == 0) {
            return 0;
        }
        auto premultiply = [a](std::uint32_t channel) { return (channel * a + 127) / 255; };
        return (a << 24) | (premultiply((argb >> 16) & 0xFF) << 16) | (premultiply((argb >> 8) & 0xFF) << 8) |
               premultiply(argb & 0xFF);
    };
    const std::uint32_t* pixels = image.pixelData();
    const std::uint32_t flat = premultiplied(image.fillColor());
    const auto rowWidth = static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        if (pixels == nullptr) {
            std::fill(row, row + rowWidth, flat);
            continue;
        }
        const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * rowWidth;
        std::uint32_t alphas = 0xFF000000;
        for (std::size_t x = 0; x < rowWidth; ++x) {
            alphas &= source[x];
        }
        if ((alphas & 0xFF000000) == 0xFF000000) {
            std::memcpy(row, source, rowWidth * sizeof(std::uint32_t));
            continue;
        }
        for (std::size_t x = 0; x < rowWidth; ++x) {
            row[x] = premultiplied(source[x]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

Bitmap bitmapFromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    cairo_format_t format = cairo_image_surface_get_format(surface);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t value = row[x];
            std::uint32_t a = format == CAIRO_FORMAT_RGB24 ? 255 : value >> 24;
            auto unpremultiply = [a](std::uint32_t channel) {
                return a == 0 ? 0 : (channel * 255 + a / 2) / a;
            };
            std::uint32_t r = unpremultiply((value >> 16) & 0xFF), g = unpremultiply((value >> 8) & 0xFF),
                          b = unpremultiply(value & 0xFF);
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = (a << 24) | (std::min<std::uint32_t>(r, 255) << 16) |
                                                  (std::min<std::uint32_t>(g, 255) << 8) |
                                                  std::min<std::uint32_t>(b, 255);
        }
    }
    return Bitmap::fromPixels(width, height, std::move(pixels));
}

std::optional<Bitmap> finishDrawing(cairo_surface_t* surface, cairo_t* cr, std::string* error) {
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS) {
        status = cairo_surface_status(surface);
    }
    std::optional<Bitmap> image;
    if (status == CAIRO_STATUS_SUCCESS) {
        image = bitmapFromSurface(surface);
    } else {
        setError(error, std::string("drawing failed: ") + cairo_status_to_string(status));
    }
    cairo_surface_destroy(surface);
    return image;
}

namespace {

// Paints `source`, the surface of `image`, scaled to `width` × `height` from where `cr` stands: the
// same for a picture painted afresh and for one kept scaled.
void paintScaled(cairo_t* cr, cairo_surface_t* source, const Bitmap& image, double width, double height,
                 cairo_filter_t filter) {
    cairo_scale(cr, width / image.pixelsWide(), height / image.pixelsHigh());
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_paint(cr);
}

// Small pictures painted at one size again and again (an application's icon in the switcher's
// rows, at every showing) are kept as scaled: scaling with a good filter costs far more
// than copying what it made. A picture is known by its pixel buffer, which never changes and which
// only its copies share; a kept scaling goes once nothing holds the buffer any more.
class ScaledPictures {
public:
    static ScaledPictures& shared() {
        // Never destroyed: pictures may be painted while other statics are destroyed.
        static auto* pictures = new ScaledPictures();
        return *pictures;
    }

    // `image` scaled to `width` × `height` pixels with `filter`, as paintBitmap draws it at a
    // whole-pixel place; null when it is not kept and cannot be made. The caller destroys it.
    cairo_surface_t* scaled(const Bitmap& image, int width, int height, cairo_filter_t filter) {
        if (bytesOf(width, height) > kLargestKept) {
            return nullptr;
        }
        const auto buffer = image.pixelBuffer();
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& kept : kept_) {
            if (kept.width == width && kept.height == height && kept.filter == filter &&
                kept.imageWidth == image.pixelsWide() && kept.imageHigh == image.pixelsHigh() &&
                sameImage(kept, image, buffer)) {
                kept.lastUse = ++uses_;
                return cairo_surface_reference(kept.surface);
            }
        }
        cairo_surface_t* source = surfaceFromBitmap(image);
        if (source == nullptr) {
            return nullptr;
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        paintScaled(cr, source, image, width, height, filter);
        const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_destroy(source);
        if (!drawn || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        cairo_surface_flush(surface);
        keep(Kept{buffer, image.hasPixelBuffer(), image.fillColor(), image.pixelsWide(), image.pixelsHigh(), width,
                  height, filter, cairo_surface_reference(surface), ++uses_});
        return surface;
    }

private:
    struct Kept {
        std::weak_ptr<const std::vector<std::uint32_t>> buffer;
        bool hasBuffer = false;
        std::uint32_t fill = 0;
        int imageWidth = 0;
        int imageHigh = 0;
        int width = 0;
        int height = 0;
        cairo_filter_t filter = CAIRO_FILTER_GOOD;
        cairo_surface_t* surface = nullptr;
        std::uint64_t lastUse = 0;
    };
    static std::size_t bytesOf(int width, int height) {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
    // Icons are painted the same again and again; a window's picture is mostly new each time it
    // is painted, and not worth the memory.
    static constexpr std::size_t kLargestKept = std::size_t{256} << 10;
    static constexpr std::size_t kMostKept = std::size_t{4} << 20;

    static bool sameImage(const Kept& kept,
                          const Bitmap& image,
                          const std::weak_ptr<const std::vector<std::uint32_t>>& buffer) {
        if (!kept.hasBuffer || !image.hasPixelBuffer()) {
            // A flat image is all its colour.
            return !kept.hasBuffer && !image.hasPixelBuffer() && kept.fill == image.fillColor();
        }
        // Kept weakly, the buffer's owner is not reused while the entry lasts: the same owner is
        // the same, unchanged pixels.
        return !kept.buffer.expired() && !kept.buffer.owner_before(buffer) && !buffer.owner_before(kept.buffer);
    }

    void keep(Kept kept) {
        // Scalings of pictures nothing holds any more go first, then the least recently used.
        std::size_t total = bytesOf(kept.width, kept.height);
        std::vector<Kept> still;
        still.reserve(kept_.size() + 1);
        for (auto& old : kept_) {
            if (old.hasBuffer && old.buffer.expired()) {
                cairo_surface_destroy(old.surface);
            } else {
                total += bytesOf(old.width, old.height);
                still.push_back(std::move(old));
            }
        }
        std::sort(still.begin(), still.end(), [](const Kept& a, const Kept& b) { return a.lastUse > b.lastUse; });
        while (total > kMostKept && !still.empty()) {
            total -= bytesOf(still.back().width, still.back().height);
            cairo_surface_destroy(still.back().surface);
            still.pop_back();
        }
        still.push_back(std::move(kept));
        kept_ = std::move(still);
    }

    std::mutex mutex_;
    std::vector<Kept> kept_;
    std::uint64_t uses_ = 0;
};

bool isWhole(double value) {
    return std::isfinite(value) && value == std::round(value);
}

// Whether `device` lies on whole device pixels under what `cr` maps to the target (a translation
// by whole pixels): there a kept scaling copies to the very pixels a fresh one would paint.
bool onWholePixels(cairo_t* cr, Rect device) {
    return mapsToWholePixels(cr) && isWhole(device.minX()) && isWhole(device.minY()) &&
           isWhole(device.width()) && isWhole(device.height());
}

}  // namespace

bool mapsToWholePixels(cairo_t* cr) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    return matrix.xx == 1 && matrix.yy == 1 && matrix.xy == 0 && matrix.yx == 0 && isWhole(matrix.x0) &&
           isWhole(matrix.y0);
}

bool paintBitmap(cairo_t* cr, const Bitmap& image, Rect device, cairo_filter_t filter) {
    if (image.pixelsWide() <= 0 || image.pixelsHigh() <= 0 || device.isEmpty()) {
        return true;
    }
    if (onWholePixels(cr, device)) {
        if (cairo_surface_t* scaled = ScaledPictures::shared().scaled(
                image, static_cast<int>(device.width()), static_cast<int>(device.height()), filter)) {
            cairo_save(cr);
            cairo_rectangle(cr, device.minX(), device.minY(), device.width(), device.height());
            cairo_clip(cr);
            cairo_set_source_surface(cr, scaled, device.minX(), device.minY());
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(scaled);
            return true;
        }
    }
    cairo_save(cr);
    cairo_rectangle(cr, device.minX(), device.minY(), device.width(), device.height());
    cairo_clip(cr);
    bool painted = true;
    if (cairo_surface_t* surface = surfaceFromBitmap(image)) {
        cairo_translate(cr, device.minX(), device.minY());
        paintScaled(cr, surface, image, device.width(), device.height(), filter);
        cairo_surface_destroy(surface);
    } else if (!image.hasPixelBuffer()) {
        std::uint32_t argb = image.fillColor();
        cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                              (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
        cairo_paint(cr);
    } else {
        painted = false;
    }
    cairo_restore(cr);
    return painted;
}

}  // namespace platform::render
