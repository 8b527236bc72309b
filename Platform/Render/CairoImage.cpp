#include "Platform/Render/CairoImage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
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

// Where a picture is painted, in the target's pixels: its rectangle's place within the whole
// pixel it starts in, and its size. A kept scaling holds the picture painted there, as a fresh
// painting leaves it over nothing, from that whole pixel on.
struct Placement {
    double offsetX = 0;
    double offsetY = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Placement& other) const {
        return offsetX == other.offsetX && offsetY == other.offsetY && width == other.width &&
               height == other.height;
    }
    int pixelsWide() const { return static_cast<int>(std::ceil(offsetX + width)); }
    int pixelsHigh() const { return static_cast<int>(std::ceil(offsetY + height)); }
};

// Pictures painted at one place again and again are kept as scaled: scaling with a good filter
// costs far more than copying what it made. Small ones (an application's icon in the switcher's
// rows, at every showing) are kept many together; of large ones (a window's picture in a preview
// pane, painted again at the next showing) only the last, whose memory the next one reuses: fresh
// pages for each picture would cost more than the scaling saves. A picture is known by its pixel
// buffer, which never changes and which only its copies share; a kept scaling goes once nothing
// holds the buffer any more.
class ScaledPictures {
public:
    static ScaledPictures& shared() {
        // Never destroyed: pictures may be painted while other statics are destroyed.
        static auto* pictures = new ScaledPictures();
        return *pictures;
    }

    // `image` painted with `filter` at `placement`, over nothing, into a surface whose pixel (0, 0)
    // is the whole pixel the placement starts in; null when it is not kept and cannot be made. The
    // caller destroys it.
    cairo_surface_t* scaled(const Bitmap& image, const Placement& placement, cairo_filter_t filter) {
        if (!(placement.width > 0 && placement.height > 0 && placement.width < maximumSurfaceSide &&
              placement.height < maximumSurfaceSide)) {
            return nullptr;
        }
        const int width = placement.pixelsWide(), height = placement.pixelsHigh();
        if (bytesOf(width, height) > kLargestPicture) {
            return nullptr;
        }
        const bool large = bytesOf(width, height) > kLargestSmall;
        const auto buffer = image.pixelBuffer();
        std::lock_guard<std::mutex> lock(mutex_);
        const auto holds = [&](const Kept& kept) {
            return kept.surface != nullptr && kept.placement == placement && kept.filter == filter &&
                   kept.imageWidth == image.pixelsWide() && kept.imageHigh == image.pixelsHigh() &&
                   sameImage(kept, image, buffer);
        };
        Kept* found = nullptr;
        if (large) {
            found = holds(large_) ? &large_ : nullptr;
        } else {
            auto it = std::find_if(kept_.begin(), kept_.end(), holds);
            found = it == kept_.end() ? nullptr : &*it;
        }
        if (found != nullptr) {
            found->lastUse = ++uses_;
            return cairo_surface_reference(found->surface);
        }
        cairo_surface_t* source = surfaceFromBitmap(image);
        if (source == nullptr) {
            return nullptr;
        }
        cairo_surface_t* surface = large ? largeSurface(width, height)
                                         : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_rectangle(cr, placement.offsetX, placement.offsetY, placement.width, placement.height);
        cairo_clip(cr);
        cairo_translate(cr, placement.offsetX, placement.offsetY);
        paintScaled(cr, source, image, placement.width, placement.height, filter);
        const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_destroy(source);
        if (!drawn || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        cairo_surface_flush(surface);
        ++made_;
        Kept kept{buffer, image.hasPixelBuffer(), image.fillColor(), image.pixelsWide(), image.pixelsHigh(),
                  placement, filter, cairo_surface_reference(surface), ++uses_};
        if (large) {
            large_ = std::move(kept);  // its slot was emptied for it (largeSurface)
        } else {
            keep(std::move(kept));
        }
        return surface;
    }

    std::uint64_t made() {
        std::lock_guard<std::mutex> lock(mutex_);
        return made_;
    }

private:
    struct Kept {
        std::weak_ptr<const std::vector<std::uint32_t>> buffer;
        bool hasBuffer = false;
        std::uint32_t fill = 0;
        int imageWidth = 0;
        int imageHigh = 0;
        Placement placement;
        cairo_filter_t filter = CAIRO_FILTER_GOOD;
        cairo_surface_t* surface = nullptr;
        std::uint64_t lastUse = 0;
    };
    static std::size_t bytesOf(int width, int height) {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
    static constexpr std::size_t kLargestSmall = std::size_t{256} << 10;
    static constexpr std::size_t kMostSmall = std::size_t{4} << 20;
    // A full-screen picture on a large screen at twice the scale; larger ones are painted afresh.
    static constexpr std::size_t kLargestPicture = std::size_t{64} << 20;

    // A cleared surface for the next large picture, which takes the slot of the last one: in the
    // memory the last one used, unless a surface over that memory is still held elsewhere or it is
    // too small. The memory lives as long as any surface over it.
    cairo_surface_t* largeSurface(int width, int height) {
        if (large_.surface != nullptr) {
            cairo_surface_destroy(large_.surface);
            large_ = Kept{};
        }
        const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
        if (stride <= 0) {
            return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        }
        const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
        if (largeMemory_ == nullptr || largeMemory_.use_count() > 1 || largeBytes_ < bytes) {
            largeMemory_.reset();
            largeBytes_ = 0;
            std::shared_ptr<unsigned char[]> memory = freshPages(bytes);
            if (memory == nullptr) {
                return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            }
            largeMemory_ = std::move(memory);
            largeBytes_ = bytes;
        }
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(largeMemory_.get(), CAIRO_FORMAT_ARGB32, width, height, stride);
        auto* holder = new std::shared_ptr<unsigned char[]>(largeMemory_);
        if (cairo_surface_set_user_data(surface, &memoryKey_, holder, [](void* held) {
                delete static_cast<std::shared_ptr<unsigned char[]>*>(held);
            }) != CAIRO_STATUS_SUCCESS) {
            delete holder;
            cairo_surface_destroy(surface);
            return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        }
        // Cleared as cairo clears a new surface, which it then knows to be clear.
        cairo_t* cr = cairo_create(surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_destroy(cr);
        return surface;
    }

    // Memory of its own for a large picture, its pages made present in one go: touched one by one
    // as the picture is cleared and written, each would cost a fault of its own (milliseconds for a
    // preview's picture where faults are dear, as on virtual machines).
    static std::shared_ptr<unsigned char[]> freshPages(std::size_t bytes) {
        void* pages =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (pages == MAP_FAILED) {
            return nullptr;
        }
        return std::shared_ptr<unsigned char[]>(static_cast<unsigned char*>(pages),
                                                [bytes](unsigned char* memory) { ::munmap(memory, bytes); });
    }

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
        std::size_t total = bytesOf(kept.placement.pixelsWide(), kept.placement.pixelsHigh());
        std::vector<Kept> still;
        still.reserve(kept_.size() + 1);
        for (auto& old : kept_) {
            if (old.hasBuffer && old.buffer.expired()) {
                cairo_surface_destroy(old.surface);
            } else {
                total += bytesOf(old.placement.pixelsWide(), old.placement.pixelsHigh());
                still.push_back(std::move(old));
            }
        }
        std::sort(still.begin(), still.end(), [](const Kept& a, const Kept& b) { return a.lastUse > b.lastUse; });
        while (total > kMostSmall && !still.empty()) {
            total -= bytesOf(still.back().placement.pixelsWide(), still.back().placement.pixelsHigh());
            cairo_surface_destroy(still.back().surface);
            still.pop_back();
        }
        still.push_back(std::move(kept));
        kept_ = std::move(still);
    }

    std::mutex mutex_;
    std::vector<Kept> kept_;
    Kept large_;
    std::shared_ptr<unsigned char[]> largeMemory_;
    std::size_t largeBytes_ = 0;
    static inline cairo_user_data_key_t memoryKey_;
    std::uint64_t uses_ = 0;
    std::uint64_t made_ = 0;
};

// Where paintBitmap places a picture painted at `device` in a context of whole pixels, with the
// whole pixel the placement starts in; nothing where it paints afresh.
std::optional<std::pair<Placement, Point>> placementOf(Rect device) {
    if (!std::isfinite(device.minX()) || !std::isfinite(device.minY()) || !std::isfinite(device.width()) ||
        !std::isfinite(device.height())) {
        return std::nullopt;
    }
    const double left = std::floor(device.minX()), top = std::floor(device.minY());
    return std::make_pair(Placement{device.minX() - left, device.minY() - top, device.width(), device.height()},
                          Point(left, top));
}

bool isWhole(double value) {
    return std::isfinite(value) && value == std::round(value);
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
    const auto placed = mapsToWholePixels(cr) ? placementOf(device) : std::nullopt;
    if (placed) {
        const auto& [placement, corner] = *placed;
        const double left = corner.x, top = corner.y;
        if (cairo_surface_t* scaled = ScaledPictures::shared().scaled(image, placement, filter)) {
            cairo_save(cr);
            cairo_rectangle(cr, left, top, placement.pixelsWide(), placement.pixelsHigh());
            cairo_clip(cr);
            cairo_set_source_surface(cr, scaled, left, top);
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

void prepareScaled(const Bitmap& image, Rect device, cairo_filter_t filter) {
    if (image.pixelsWide() <= 0 || image.pixelsHigh() <= 0 || device.isEmpty()) {
        return;
    }
    if (const auto placed = placementOf(device)) {
        if (cairo_surface_t* scaled = ScaledPictures::shared().scaled(image, placed->first, filter)) {
            cairo_surface_destroy(scaled);
        }
    }
}

std::uint64_t scalingsMade() {
    return ScaledPictures::shared().made();
}

}  // namespace platform::render
