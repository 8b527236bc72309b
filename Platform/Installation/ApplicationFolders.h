#pragma once

#include <filesystem>
#include <optional>
#include <vector>

// Where applications are installed, by domain: the user's ("$HOME/Applications"), the local one
// ("/Applications"), the network's ("/Network/Applications") and the system's
// ("/System/Applications"). Tests put the machine-wide folders under a root of their own, and the
// user's follows HOME, so nothing outside a temporary folder is looked at or written.
namespace platform::installation {

enum class Domain { user, local, network, system };

// The Applications folders of a domain (each is one here); none for the user without a home.
std::vector<std::filesystem::path> applicationFolders(Domain domain);
// Every domain's, user first.
std::vector<std::filesystem::path> allApplicationFolders();

// Machine-wide folders under `root` instead of "/"; nothing: back to "/".
void setRootForTesting(std::optional<std::filesystem::path> root);

}  // namespace platform::installation
