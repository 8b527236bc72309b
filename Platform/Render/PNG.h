#pragma once

#include <optional>
#include <string>

#include "Platform/Graphics/Image.h"

// PNG files of pictures, and PNG as an image format of the UI kit.
namespace platform::render {

bool writePNG(const Image& image, const std::string& path, std::string* error = nullptr);
std::optional<Image> readPNG(const std::string& path);
std::optional<Image> decodePNG(const std::string& bytes);

// Lets the UI kit read ".png" files (images by reference, bundle image resources).
void registerImageDecoders();

}  // namespace platform::render
