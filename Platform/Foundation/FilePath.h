#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// File-system paths as texts, handled lexically: nothing here looks at the disk, so symbolic links
// are not resolved and a path need not exist.
namespace platform::filePath {

// Drops empty and "." components and resolves ".." against the component before it. In an
// absolute path ".." at the root stays at the root ("/.." is "/"); in a relative path a leading
// ".." that has nothing to resolve stays. A trailing "/" is dropped except for the root. A relative
// path that resolves to nothing is "" ("a/.." is "").
std::string standardizing(std::string_view path);

// The components in order, the root "/" first for an absolute path; empty components (from "//"
// or a trailing "/") are left out. "/" is {"/"}, "" is {}.
std::vector<std::string> components(std::string_view path);

// The last component: "b" for "/a/b" and "/a/b/", "/" for "/", "" for "".
std::string lastComponent(std::string_view path);

// Joins with exactly one "/" between the two: "/a" + "b", "/a/" + "b" and "/a" + "/b" all give
// "/a/b"; appending to "" gives the component itself.
std::string appendingComponent(std::string_view path, std::string_view component);

// The path without its last component: "/a/b" gives "/a", "/a" gives "/", "a" gives "".
std::string deletingLastComponent(std::string_view path);

// Replaces a leading "~" or "~/…" with the current user's home folder and "~name/…" with that
// user's home folder. A path without a leading tilde, or with an unknown user, stays as it is.
std::string expandingTilde(std::string_view path);

bool isAbsolute(std::string_view path);

// Whether `path` is `folder` or lies inside it, both normalised lexically and compared by whole
// components, so "/Applications Old/X.app" is not inside "/Applications". A trailing separator on
// the folder does not matter.
bool isWithinFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace platform::filePath
