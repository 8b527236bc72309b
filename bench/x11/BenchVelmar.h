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
    return std::make_unique<testing::VelmarProcess>(
        folder, testing::velmarEnvironment(x.environmentEntries(), folder / "home"),
        std::vector<std::string>{"--log", (folder / "Velmar.log").string()});
}

}  // namespace velmar::bench
