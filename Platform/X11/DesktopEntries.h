#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The freedesktop desktop entries of installed applications ("applications/*.desktop" in the data
// home and the data folders, platform::baseDirectories), as far as the X11 desktop needs them: which entry
// belongs to a window's WM_CLASS, and the icon it names.
namespace platform::x11 {

struct DesktopEntry {
    std::string id;  // the file name without ".desktop"; "kde-konsole" for kde/konsole.desktop
    std::string icon;
    std::string startupWMClass;
    bool operator==(const DesktopEntry&) const = default;
};

// The [Desktop Entry] group of an entry file, read by platform::desktopentry; nullopt when the
// text is not one (no such group, a type other than an application, hidden).
std::optional<DesktopEntry> parseDesktopEntry(std::string_view text, std::string id);

class DesktopEntries {
public:
    // Folders in order of precedence: an entry of an earlier folder hides one of the same id.
    explicit DesktopEntries(std::vector<std::filesystem::path> applicationFolders);
    // The "applications" folders of the data home, then of the data folders.
    static DesktopEntries fromEnvironment();

    // The entry of a window whose WM_CLASS is `instanceName` and `className`: the one whose
    // StartupWMClass is the class (or the instance), else the one whose id is the class or the
    // instance, letter case aside; earlier folders first. The folders are read at the first call, and again
    // when a later call finds nothing and a folder has changed since.
    std::optional<DesktopEntry> find(const std::string& className, const std::string& instanceName);

private:
    void scan();
    bool foldersChanged() const;

    std::vector<std::filesystem::path> folders_;
    std::vector<std::filesystem::file_time_type> scannedTimes_;
    bool scanned_ = false;
    std::vector<DesktopEntry> entries_;
};

}  // namespace platform::x11
