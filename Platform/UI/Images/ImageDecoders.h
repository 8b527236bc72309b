#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Graphics/Bitmap.h"

// Readers of image files by extension. The kit reads binary PPM ("ppm", P6) and PAM ("pam", P7
// with RGB_ALPHA or RGB tuples) itself; the renderer library adds PNG (render::registerImageDecoders).
namespace platform::ui {

using ImageDecoder = std::function<std::optional<platform::Bitmap>(const std::string& bytes)>;

// Adds or replaces the reader of an extension (lower case, without the dot).
void registerImageDecoder(std::string extension, ImageDecoder decoder);
bool hasImageDecoder(std::string_view extension);
// The extensions that have a reader, in the order images by name are looked for.
std::vector<std::string> imageExtensions();

// Image files larger than this are refused unread: an uncompressed 4K picture with alpha fits
// four times over.
inline constexpr std::size_t maximumImageFileSize = 128 * 1024 * 1024;

// Reads an image file by its extension; nothing when it cannot be read or decoded, with the reason
// in `error` when one is given. Only regular files are read: a FIFO or a device named like a
// picture is refused without waiting on it or reading from it.
std::optional<platform::Bitmap> readImageFile(const std::string& path, std::string* error = nullptr);

// The PAM form of an image (what readImageFile reads back from a ".pam" file).
std::string encodePAM(const platform::Bitmap& image);
bool writePAMFile(const platform::Bitmap& image, const std::string& path);

}  // namespace platform::ui
