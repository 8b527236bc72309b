#pragma once

#include <stdlib.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Application/Testing/X11/VelmarProcess.h"
#include "Application/Testing/X11/XvfbDesktop.h"

namespace velmar::bench {

// A process's CPU time so far (user and system, in clock ticks), from /proc; nothing once it is
// gone.
inline std::optional<long> cpuTicksOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long ticks = 0;
    // After the name: the state is the 3rd field of the line; utime and stime the 14th and 15th.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14 || index == 15) {
            ticks += std::atol(field.c_str());
        }
    }
    return ticks;
}

// A new folder of the benchmark's own, named after `prefix`, in TMPDIR (else /tmp).
inline std::filesystem::path makeBenchFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder like " + pattern);
    }
    return pattern;
}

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
