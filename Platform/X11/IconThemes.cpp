#include "Platform/X11/IconThemes.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <system_error>

#include "Platform/X11/DesktopEntries.h"

namespace platform::x11 {

namespace fs = std::filesystem;

namespace {

// "48x48" → 48, "48x48@2" → 96; "scalable" → 0; anything else nullopt.
std::optional<int> themeFolderSize(const std::string& name) {
    if (name == "scalable") {
        return 0;
    }
    int size = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), size);
    if (error != std::errc() || end == name.data() || size <= 0 || *end != 'x') {
        return std::nullopt;
    }
    int scale = 1;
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
std::optional<std::string> gtkIconTheme() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    fs::path settings;
    if (configHome != nullptr && *configHome == '/') {
        settings = fs::path(configHome) / "gtk-3.0/settings.ini";
    } else if (home != nullptr && *home == '/') {
        settings = fs::path(home) / ".config/gtk-3.0/settings.ini";
    } else {
        return std::nullopt;
    }
    std::ifstream file(settings);
    std::string line;
    for (int count = 0; count < 1000 && std::getline(file, line); ++count) {
        const auto equals = line.find('=');
        if (equals == std::string::npos || line.rfind("gtk-icon-theme-name", 0) != 0) {
            continue;
        }
        std::string value = line.substr(equals + 1);
        value.erase(0, value.find_first_not_of(" \t\""));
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
    std::vector<fs::path> bases;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        bases.push_back(fs::path(home) / ".icons");
    }
    for (const fs::path& folder : dataFolders("icons")) {
        bases.push_back(folder);
    }
    std::vector<std::string> themes;
    if (auto theme = gtkIconTheme(); theme && *theme != "hicolor") {
        themes.push_back(*theme);
    }
    themes.push_back("hicolor");
    return IconThemes(std::move(bases), std::move(themes), {"/usr/share/pixmaps"});
}

std::optional<fs::path> IconThemes::find(const std::string& name, int pixels) const {
    if (name.empty()) {
        return std::nullopt;
    }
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
            fs::directory_iterator sizes(base / theme, fs::directory_options::skip_permission_denied, error);
            for (; !error && sizes != fs::directory_iterator(); sizes.increment(error)) {
                auto size = themeFolderSize(sizes->path().filename().string());
                if (!size) {
                    continue;
                }
                std::error_code contextError;
                fs::directory_iterator contexts(sizes->path(), fs::directory_options::skip_permission_denied,
                                                contextError);
                for (; !contextError && contexts != fs::directory_iterator();
                     contexts.increment(contextError)) {
                    const fs::path file = contexts->path() / (name + (*size == 0 ? ".svg" : ".png"));
                    if (!isIconFile(file)) {
                        continue;
                    }
                    // An image of the size asked is best; a scalable one draws at any size.
                    const int distance = *size == pixels ? 0 : *size == 0 ? 1 : 2 + std::abs(*size - pixels);
                    const bool larger = *size > pixels;
                    if (distance < bestDistance || (distance == bestDistance && larger && !bestLarger)) {
                        best = file;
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
    for (const fs::path& folder : pixmapFolders_) {
        for (const char* extension : {".png", ".svg"}) {
            const fs::path file = folder / (name + extension);
            if (isIconFile(file)) {
                return file;
            }
        }
    }
    return std::nullopt;
}

}  // namespace platform::x11
