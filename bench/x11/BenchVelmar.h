#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Application/Testing/X11/VelmarProcess.h"
#include "Application/Testing/X11/XvfbDesktop.h"

namespace velmar::bench {

// The Velmar executable on the benchmark's X server, with a home of its own in `folder` holding
// `settings` (a settings file's JSON) and its log at folder/Velmar.log.
inline std::unique_ptr<testing::VelmarProcess> startBenchVelmar(const testing::XvfbDesktop& x,
                                                                const std::filesystem::path& folder,
                                                                const std::string& settings) {
    std::filesystem::create_directories(folder / "home/.config/velmar/defaults");
    std::ofstream(folder / "home/.config/velmar/defaults/com.hestovar.Velmar.json") << settings;
    std::vector<std::string> environment;
    for (const auto& entry : x.environmentEntries()) {
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0) {
            environment.push_back(entry);
        }
    }
    environment.push_back("HOME=" + (folder / "home").string());
    environment.push_back("XDG_CONFIG_HOME=" + (folder / "home/.config").string());
    environment.push_back("XDG_DATA_HOME=" + (folder / "home/.local/share").string());
    environment.push_back("VELMAR_PLATFORM=x11");
    return std::make_unique<testing::VelmarProcess>(
        folder, environment, std::vector<std::string>{"--log", (folder / "Velmar.log").string()});
}

}  // namespace velmar::bench
