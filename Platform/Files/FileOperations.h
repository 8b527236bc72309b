#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// File operations of the file manager: copy a bundle (folders recursively, symbolic links as links,
// permissions kept), remove, rename, move to the Trash, and whether a place is writable. Each
// returns nothing on success and the reason on failure. Tests may make chosen operations fail.
namespace platform::files {

enum class Operation { copy, remove, rename, trash, checkWritable };

std::optional<std::string> copyItem(const std::filesystem::path& from, const std::filesystem::path& to);
std::optional<std::string> removeItem(const std::filesystem::path& path);
std::optional<std::string> renameItem(const std::filesystem::path& from, const std::filesystem::path& to);
// Moves the item into the user's Trash ("$XDG_DATA_HOME/Trash/files", else
// "$HOME/.local/share/Trash/files") under a name not yet taken there; `trashedAs` receives where it went.
std::optional<std::string> trashItem(const std::filesystem::path& path,
                                     std::filesystem::path* trashedAs = nullptr);
bool isWritable(const std::filesystem::path& path);
bool exists(const std::filesystem::path& path);

// A fault for tests: called before each operation with its first path; a reason makes it fail
// (for checkWritable: the place counts as not writable).
using Fault = std::function<std::optional<std::string>(Operation, const std::filesystem::path&)>;
void setFaultForTesting(Fault fault);

}  // namespace platform::files
