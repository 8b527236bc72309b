#pragma once

#include <optional>
#include <string>

#include "Platform/Graphics/Bitmap.h"

// PNG files of pictures, and PNG as an image format of the UI kit.
namespace platform::render {

bool writePNG(const Bitmap& image, const std::string& path, std::string* error = nullptr);
std::optional<Bitmap> readPNG(const std::string& path);
std::optional<Bitmap> decodePNG(const std::string& bytes);

// Lets the UI kit read ".png" files (images by reference, bundle image resources).
void registerImageDecoders();

}  // namespace platform::render
