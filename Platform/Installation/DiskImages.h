#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Disk images: a downloaded application may run from a mounted image. This system mounts none;
// tests declare mounted images (their mount point and device) to see the installer leave the image
// copy alone and detach the image afterwards.
namespace platform::installation {

// The device of the mounted disk image that holds `path`, if any.
std::optional<std::string> diskImageDevice(const std::filesystem::path& path);
// Detaches the image after a delay; a failed detach is ignored. Recorded for tests.
void detachDiskImageLater(const std::string& device, std::chrono::seconds delay);
std::vector<std::string> detachRequestsForTesting();

void setDiskImagesForTesting(std::map<std::filesystem::path, std::string> mountPointToDevice);

}  // namespace platform::installation
