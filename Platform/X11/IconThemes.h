#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Icon files by name, as freedesktop icon themes lay them out: <base>/<theme>/<size>x<size>/<context>/
// <name>.png (or .xpm) and <base>/<theme>/scalable/<context>/<name>.svg, then the plain pixmaps
// folders.
// Themes are searched as given (the user's theme, then hicolor), without following what a theme
// inherits.
namespace platform::x11 {

class IconThemes {
public:
    IconThemes(std::vector<std::filesystem::path> bases,
               std::vector<std::string> themes,
               std::vector<std::filesystem::path> pixmapFolders);
    // Bases ~/.icons, then "icons" in the data home and the data folders (platform::baseDirectories);
    // the theme named by the GTK settings (gtk-3.0/settings.ini in the configuration home) if any,
    // then hicolor; /usr/share/pixmaps.
    static IconThemes fromEnvironment();

    // The file of the icon called `name` nearest `pixels`: in the first theme that has it, an
    // image of that size, else a scalable one, else the nearest size (a larger one on a tie); then
    // a PNG, SVG or XPM in the pixmaps folders. A name that is an absolute path is that file.
    std::optional<std::filesystem::path> find(const std::string& name, int pixels) const;

private:
    std::vector<std::filesystem::path> bases_;
    std::vector<std::string> themes_;
    std::vector<std::filesystem::path> pixmapFolders_;
};

}  // namespace platform::x11
