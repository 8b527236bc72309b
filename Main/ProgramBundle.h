#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Velmar's identity and resources, as the build lays them out: a folder holding the information
// list (Info.plist: name, identifier, version, copyright, icon, the update feed), the list of
// libraries the program ships with, its icon, the feed itself and, in `Application/`, the
// application library's own resources (pages, the status item's glyph).
//
// Installed, that folder is <prefix>/share/velmar beside <prefix>/bin/Velmar; the build tree lays
// out the same folder as build/share/velmar, so a program run from the build finds it the same way.
// The folder is generated from one set of values (Main/CMakeLists.txt), so every run of the
// program, on X11 or on the headless desktop, shows the same identity.
namespace velmar {

inline constexpr const char* programBundleIdentifier = "com.hestovar.Velmar";

// The resources folder of a program whose executable is `executable`: `../share/velmar` from the
// executable's folder when it holds an information list (an installed program, or the build
// tree's own executable), else `fallback` when it holds one (a test program of the build tree),
// else nothing.
std::optional<std::filesystem::path> locateProgramResources(const std::filesystem::path& executable,
                                                            const std::filesystem::path& fallback);

// The resources folder of this process (its executable read from /proc/self/exe, the build tree's
// folder as the fallback).
std::optional<std::filesystem::path> programResources();

// Gives the process Velmar's bundle from a resources folder, with everything in it readable (the
// image decoders registered):
//   - with no `applicationFolder` (a run on the person's own desktop), the resources folder itself
//     is the main bundle: nothing is written anywhere;
//   - with one (the headless desktop's application folder, e.g. <home>/Applications/Velmar.app),
//     a bundle is laid out there with the same information list, libraries list and icon, and
//     becomes the main bundle.
// Either way the application library's resources are registered from `Application/`. Returns a
// message naming the file when the folder is not a usable resources folder or the bundle cannot be
// laid out; then nothing is set.
std::optional<std::string> useProgramBundle(const std::filesystem::path& resources,
                                            const std::optional<std::filesystem::path>& applicationFolder);

}  // namespace velmar
