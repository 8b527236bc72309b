#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Graphics/Bitmap.h"

// Reads an icon file through gdk-pixbuf: PNG, SVG, XPM, ICO and whatever else its loaders read. A
// drawing (SVG) is drawn to fit the size asked; an image larger than that is scaled down to fit
// it, a smaller one keeps its size. Files too large for an icon (more than a few megabytes, or an
// image of more than 1024 pixels a side) are refused before they are decoded; `error` then says
// why.
namespace platform::x11 {

std::optional<Bitmap> loadIconFile(const std::filesystem::path& path, int pixels, std::string& error);

}  // namespace platform::x11
