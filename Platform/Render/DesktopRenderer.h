#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Graphics/Bitmap.h"

// Pictures of the headless desktop: a window of the window server (its picture under a title bar
// naming it), or a whole display with the windows shown on it, back to front, and this
// application's own windows (the UI kit's) above them by level.
namespace platform::render {

// Both give nothing when the picture cannot be made: then `error` holds the reason (a scale or a
// size that cannot be drawn, see CairoImage.h), or stays empty when there is nothing to draw.

// Nothing when the window server has no picture of that window (closed, minimised, not drawn).
std::optional<Bitmap> renderDesktopWindow(std::uint32_t windowNumber,
                                          double scale,
                                          std::string* error = nullptr);
// The display with this identifier (the main display when empty); nothing when there is none.
std::optional<Bitmap> renderDisplay(const std::string& displayIdentifier,
                                    double scale,
                                    std::string* error = nullptr);

}  // namespace platform::render
