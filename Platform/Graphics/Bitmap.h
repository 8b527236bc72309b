#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A bitmap image as the window server hands it out (window captures) and as applications carry
// it (icons). Pixels are 32-bit ARGB, row by row from the top. Most images of the headless
// desktop are one flat colour, which is kept without a pixel buffer; an image made from pixels
// keeps them, shared between copies.
namespace platform {

class Bitmap {
public:
    // A flat image of one colour.
    Bitmap(int pixelsWide, int pixelsHigh, std::uint32_t argb = 0xFFFFFFFF, std::string name = {});
    // An image from its pixels; `pixels` must hold pixelsWide × pixelsHigh values.
    static Bitmap fromPixels(int pixelsWide,
                             int pixelsHigh,
                             std::vector<std::uint32_t> pixels,
                             std::string name = {});

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    // What the image shows, for log lines and tests ("window 104", "icon of Safari").
    const std::string& name() const { return name_; }

    std::uint32_t pixel(int x, int y) const;
    // The colour of a flat image; for an image made from pixels, its top-left pixel.
    std::uint32_t fillColor() const { return fill_; }
    bool hasPixelBuffer() const { return pixels_ != nullptr; }
    // Whether every pixel is fully opaque: drawn, the image leaves nothing of what lies under it.
    bool isOpaque() const { return opaque_; }
    // The pixels row by row (pixelsWide a row, straight ARGB), when the image has a pixel buffer.
    const std::uint32_t* pixelData() const { return pixels_ ? pixels_->data() : nullptr; }
    // The pixel buffer this image shares with its copies (empty for a flat image): copies of one
    // image, and only they, have the same owner, and its pixels never change.
    std::weak_ptr<const std::vector<std::uint32_t>> pixelBuffer() const { return pixels_; }

    // Same size and same pixels; names do not count.
    bool operator==(const Bitmap& other) const;

    std::string description() const;

private:
    Bitmap() = default;
    int width_ = 0;
    int height_ = 0;
    std::uint32_t fill_ = 0;
    bool opaque_ = false;
    std::string name_;
    std::shared_ptr<const std::vector<std::uint32_t>> pixels_;
};

}  // namespace platform
