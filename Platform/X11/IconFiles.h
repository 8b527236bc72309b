#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Graphics/Bitmap.h"

// Reads an icon file: PNG, or SVG drawn at the size asked. A PNG larger than the size asked is
// scaled down to it. Files too large for an icon (more than a few megabytes, or a PNG of more
// than 1024 pixels a side) are refused unread; `error` then says why.
namespace platform::x11 {

std::optional<Bitmap> loadIconFile(const std::filesystem::path& path, int pixels, std::string& error);

}  // namespace platform::x11
