#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Graphics/Bitmap.h"
#include "Platform/X11/DesktopEntries.h"
#include "Platform/X11/IconThemes.h"
#include "Support/Dispatch/Clock.h"

// Application icons on X11. An application's icon is, in this order: its window's _NET_WM_ICON
// (the image of the size nearest the one asked), the window's WM_HINTS icon pixmap and mask, the
// icon its desktop entry names (found in the icon themes), and otherwise none, which leaves the
// model's placeholder.
namespace platform::x11 {

// Icons are at most this wide and high; larger ones in a window's property are passed over.
inline constexpr int kMaxIconPixels = 1024;
// A window's _NET_WM_ICON is read up to this many 32-bit values (4 MiB).
inline constexpr std::uint32_t kMaxIconPropertyValues = 1u << 20;

// The image of a _NET_WM_ICON value (width, height, then width × height ARGB pixels, repeated)
// whose size is nearest `pixels`: the smallest at least that large, else the largest. Images that
// claim more pixels than the value holds, no pixels or more than kMaxIconPixels a side are passed
// over; what follows a false claim is not read.
std::optional<Bitmap> chooseNetWmIcon(const std::uint32_t* values,
                                      std::size_t count,
                                      int pixels,
                                      std::string name);

// An icon pixmap as the server hands it out, to an ARGB image: a bitmap (depth 1) shows its set
// bits black on white; a deeper pixmap is 0xRRGGBB in 32-bit pixels. The mask, when given (a
// bitmap of the same size), makes its clear bits transparent.
struct IconPixmapImage {
    int width = 0;
    int height = 0;
    int depth = 0;                         // 1, or 24/32 with 32 bits a pixel
    int stride = 0;                        // bytes a row
    bool leastSignificantBitFirst = true;  // of bitmaps
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};
std::optional<Bitmap> bitmapFromIconPixmap(const IconPixmapImage& image,
                                           const std::optional<IconPixmapImage>& mask,
                                           std::string name);

// An application class whose desktop-entry icon was not found is looked up again only after this
// long: a program installed while Velmar runs shows its icon from its next start after that,
// while a class that has none is not searched for at every window it opens.
inline constexpr double kIconLookAgainSeconds = 30.0;

// Finds an application's icon in the order above; the desktop-entry icons found are kept per
// application class, so each is read once, and one not found is looked for again after
// kIconLookAgainSeconds on the dispatch clock.
class ApplicationIconLookup {
public:
    // What the lookup may read of the application's window, each read only when the ones before
    // it gave nothing.
    struct Window {
        std::string className;
        std::string instanceName;
        std::function<std::optional<Bitmap>()> netWmIcon;
        std::function<std::optional<Bitmap>()> hintsIcon;
    };

    ApplicationIconLookup(DesktopEntries entries, IconThemes themes, int pixels);

    std::optional<Bitmap> icon(const Window& window);
    // The icon named by the application's desktop entry.
    std::optional<Bitmap> desktopEntryIcon(const std::string& className, const std::string& instanceName);
    int pixels() const { return pixels_; }

private:
    DesktopEntries entries_;
    IconThemes themes_;
    int pixels_;
    struct Known {
        std::optional<Bitmap> icon;
        dispatch::TimePoint lookedAt;
    };
    std::map<std::string, Known> byClass_;
};

}  // namespace platform::x11
