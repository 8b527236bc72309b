#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What an application folder of its own is, for whatever moves one: a folder named "*.app" (not a
// link to one) with "Contents/Info.plist" naming its bundle identifier. A build tree, a folder of
// programs such as /usr/local/bin, or a folder of resources is none, and must never be moved.
namespace platform::installation {

// Nothing when `bundle` is an application folder of its own that the program this process runs
// lies in ("Contents/MacOS/<program>", links resolved); else why not, for the log.
std::optional<std::string> whyNotRunningFromApplicationBundle(const std::filesystem::path& bundle);

// Nothing when `bundle` is an application folder of its own with the bundle identifier
// `identifier`; else why not, for the log.
std::optional<std::string> whyNotApplicationBundle(const std::filesystem::path& bundle,
                                                   const std::string& identifier);

// Whether the two paths name the same place once links are resolved (a part that does not exist
// yet is compared as written).
bool isSamePlace(const std::filesystem::path& a, const std::filesystem::path& b);
// Whether `path` is `folder` or lies inside it once links are resolved, by whole components.
bool isWithinFolderResolved(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace platform::installation
