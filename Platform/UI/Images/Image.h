#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Geometry.h"

// The toolkit's image (the platform's NSImage): a size in points and the pixels behind it, either
// in memory or read from a file by reference when first needed (drawn, asked for its bitmap).
// Images are objects: two images are the same image only when they are the same object, so they
// live in std::shared_ptr and are compared by pointer.
//
// The pixels themselves are a platform::Bitmap (the platform's CGImage): what layers show as
// contents and what cgImage() renders at a pixel size.
namespace platform {
class Bundle;
}

namespace platform::ui {

class GraphicsContext;

class Image {
public:
    // An image of pixels; its size in points is the pixel size unless given.
    static std::shared_ptr<Image> withBitmap(platform::Bitmap bitmap,
                                             std::optional<Size> size = std::nullopt);
    // An image of a file, read when first needed (a file URL, or a path).
    static std::shared_ptr<Image> byReferencingURL(const URL& url);
    static std::shared_ptr<Image> byReferencingFile(std::string path);
    // The main bundle's image resource of a name (any extension with a reader); null when none.
    static std::shared_ptr<Image> named(std::string_view name);
    // A bundle's image resource of a name (any extension with a reader); null when none.
    static std::shared_ptr<Image> named(std::string_view name, const Bundle& bundle);

    // The size in points: as set, else the pixel size (reading a referenced file); zero when the
    // file cannot be read.
    Size size() const;
    void setSize(Size size);

    // The pixels; reads a referenced file on first use. Nothing when it cannot be read.
    std::optional<platform::Bitmap> bitmap() const;
    bool isValid() const { return bitmap().has_value(); }
    // The file an image by reference reads.
    const std::optional<std::string>& filePath() const { return path_; }
    // How many times the referenced file was read (it is read once, unless it failed).
    int fileReadCount() const;

    // The pixels rendered at a rectangle's size: rect.width × rect.height pixels (truncated),
    // scaled from the image's pixels. Nothing for an empty rectangle or an unreadable file.
    std::optional<platform::Bitmap> cgImage(Rect proposedRect,
                                            const GraphicsContext* context = nullptr) const;

    // Template images are drawn by the menu bar in its own colour.
    bool isTemplate() const { return template_; }
    void setTemplate(bool isTemplate) { template_ = isTemplate; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    std::string description() const;

    // Rescales pixels to an exact size (bilinear; a flat image stays flat).
    static platform::Bitmap scaled(const platform::Bitmap& source, int pixelsWide, int pixelsHigh);

    Image() = default;

private:
    mutable std::mutex mutex_;
    mutable std::optional<platform::Bitmap> bitmap_;
    mutable bool loadTried_ = false;
    mutable int reads_ = 0;
    std::optional<std::string> path_;
    std::optional<Size> size_;
    bool template_ = false;
    std::string name_;
};

}  // namespace platform::ui
