#pragma once

#include <filesystem>
#include <map>
#include <optional>

// Translocation: a system that runs a freshly downloaded application from a read-only copy at a
// random path reports where that copy came from. This system never translocates; tests declare
// translocated paths to see the installer copy from the original.
namespace platform::installation {

// Nothing when the question cannot be answered; false when not translocated.
std::optional<bool> isTranslocated(const std::filesystem::path& bundlePath);
// The path the bundle was translocated from.
std::optional<std::filesystem::path> originalPath(const std::filesystem::path& bundlePath);

void setTranslocationsForTesting(
    std::map<std::filesystem::path, std::filesystem::path> translocatedToOriginal);

}  // namespace platform::installation
