/*
 * Finds the file for an icon name in the icon themes and then in plain pixmap folders.
 * fromEnvironment() sets the search order: the user's GTK theme before hicolor, and the home's
 * .icons before the data folders. find() takes the themes one by one, weighs the matches in all
 * base folders by size, and stops at the first theme that has any match. Nothing is cached, so
 * each call reads the disk and sees its present state.
 */
#include "Platform/X11/IconThemes.h"

#include <charconv>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <system_error>

#include "Platform/Foundation/BaseDirectories.h"

namespace platform::x11 {

namespace fs = std::filesystem;

namespace {

// Listed in order of preference: where a folder has both, the PNG is taken.
constexpr std::initializer_list<const char*> kSizedExtensions = {".png", ".xpm"};
constexpr std::initializer_list<const char*> kScalableExtensions = {".svg"};

// "48x48" → 48, "48x48@2" → 96; "scalable" → 0; anything else nullopt.
std::optional<int> themeFolderSize(const std::string& name) {
    if (name == "scalable") {
        return 0;
    }
    int size = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), size);
    // Reading *end is valid even when the digits fill the whole name: a std::string ends in a NUL,
    // which is not 'x', so a plain "48" is refused.
    if (error != std::errc() || end == name.data() || size <= 0 || *end != 'x') {
        return std::nullopt;
    }
    int scale = 1;
    // std::from_chars leaves `scale` alone when no number follows the '@', so it stays 1; a 0 or a
    // negative number is raised to 1.
    if (auto at = name.find('@'); at != std::string::npos) {
        std::from_chars(name.data() + at + 1, name.data() + name.size(), scale);
        scale = std::max(1, scale);
    }
    return size * scale;
}

bool isIconFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The user's icon theme from the GTK settings: "gtk-icon-theme-name = Adwaita".
std::optional<std::string> gtkIconTheme(const BaseDirectories& directories) {
    if (!directories.configHome) {
        return std::nullopt;
    }
    const fs::path settings = *directories.configHome / "gtk-3.0/settings.ini";
    std::ifstream file(settings);
    std::string line;
    // The limit keeps a huge settings file from being read to its end. A file that cannot be
    // opened gives no lines and so no theme.
    for (int count = 0; count < 1000 && std::getline(file, line); ++count) {
        const auto equals = line.find('=');
        if (equals == std::string::npos || line.rfind("gtk-icon-theme-name", 0) != 0) {
            continue;
        }
        std::string value = line.substr(equals + 1);
        value.erase(0, value.find_first_not_of(" \t\""));
        // If nothing but blanks and quotes was there, the value is already empty here, and npos +
        // 1 wraps to 0, which erases nothing more. The '\r' is for files with Windows line ends.
        value.erase(value.find_last_not_of(" \t\"\r") + 1);
        // A theme name is one folder name.
        if (!value.empty() && value.find('/') == std::string::npos && value != "." && value != "..") {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

IconThemes::IconThemes(std::vector<fs::path> bases,
                       std::vector<std::string> themes,
                       std::vector<fs::path> pixmapFolders)
    : bases_(std::move(bases)), themes_(std::move(themes)), pixmapFolders_(std::move(pixmapFolders)) {}

IconThemes IconThemes::fromEnvironment() {
    const BaseDirectories directories = baseDirectories();
    std::vector<fs::path> bases;
    if (directories.home) {
        bases.push_back(*directories.home / ".icons");
    }
    for (const fs::path& folder : directories.dataSearchPath("icons")) {
        bases.push_back(folder);
    }
    std::vector<std::string> themes;
    // hicolor is added below in any case; without this check it would be searched twice.
    if (auto theme = gtkIconTheme(directories); theme && *theme != "hicolor") {
        themes.push_back(*theme);
    }
    themes.push_back("hicolor");
    return IconThemes(std::move(bases), std::move(themes), {"/usr/share/pixmaps"});
}

// The order of themes goes before size: a poor fit in the user's theme wins over an exact one in
// hicolor.
std::optional<fs::path> IconThemes::find(const std::string& name, int pixels) const {
    if (name.empty()) {
        return std::nullopt;
    }
    // An absolute path is taken as it is, whatever size was asked, and there is no fallback when
    // the file is missing.
    if (name.front() == '/') {
        return isIconFile(name) ? std::optional<fs::path>(name) : std::nullopt;
    }
    // A name is one file name; one with a folder in it or a dot-dot names nothing.
    if (name.find('/') != std::string::npos || name == "." || name == "..") {
        return std::nullopt;
    }
    for (const std::string& theme : themes_) {
        std::optional<fs::path> best;
        int bestDistance = std::numeric_limits<int>::max();
        bool bestLarger = false;
        for (const fs::path& base : bases_) {
            std::error_code error;
            // The layout expected is theme/size/context/file. A base without this theme sets
            // `error`, and the loop is skipped.
            fs::directory_iterator sizes(base / theme, fs::directory_options::skip_permission_denied, error);
            for (; !error && sizes != fs::directory_iterator(); sizes.increment(error)) {
                auto size = themeFolderSize(sizes->path().filename().string());
                if (!size) {
                    continue;
                }
                // Kept apart from `error`, so that a size folder that cannot be read does not end
                // the loop over the others.
                std::error_code contextError;
                fs::directory_iterator contexts(sizes->path(), fs::directory_options::skip_permission_denied,
                                                contextError);
                for (; !contextError && contexts != fs::directory_iterator();
                     contexts.increment(contextError)) {
                    // Sized folders hold PNG or XPM images, scalable ones SVG drawings.
                    std::optional<fs::path> file;
                    for (const char* extension : *size == 0 ? kScalableExtensions : kSizedExtensions) {
                        // The extension is appended to the name, since a name may have dots of its
                        // own: replacing the extension of "org.example.App" would cut off "App".
                        if (fs::path candidate = contexts->path() / (name + extension);
                            isIconFile(candidate)) {
                            file = candidate;
                            break;
                        }
                    }
                    if (!file) {
                        continue;
                    }
                    // An image of the size asked is best; a scalable one draws at any size.
                    const int distance = *size == pixels ? 0 : *size == 0 ? 1 : 2 + std::abs(*size - pixels);
                    const bool larger = *size > pixels;
                    // On a tie the larger image wins, as scaling down loses less: 64 before 32.
                    // Between equal sizes the first one found stays, so an earlier base takes
                    // precedence.
                    if (distance < bestDistance || (distance == bestDistance && larger && !bestLarger)) {
                        best = *file;
                        bestDistance = distance;
                        bestLarger = larger;
                    }
                }
            }
        }
        if (best) {
            return best;
        }
    }
    // Pixmap folders have no size folders, so `pixels` plays no part here. A folder is tried with
    // all three extensions before the next one.
    for (const fs::path& folder : pixmapFolders_) {
        for (const char* extension : {".png", ".svg", ".xpm"}) {
            const fs::path file = folder / (name + extension);
            if (isIconFile(file)) {
                return file;
            }
        }
    }
    return std::nullopt;
}

}  // namespace platform::x11
