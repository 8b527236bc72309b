/*
 * Decides whether a folder is an application bundle and whether this process runs from it,
 * answering with the reason against it or with nothing. Both public checks go through
 * whyNotApplicationBundleFolder first, which also hands back the identifier it read, and then add
 * a test of their own. The path comparisons resolve links first, and no state is kept between
 * calls.
 */
#include "Platform/Installation/ApplicationBundle.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FilePath.h"
#include "Platform/Installation/RunningExecutable.h"

namespace platform::installation {

namespace fs = std::filesystem;

namespace {

// The part of the path that exists is resolved and the rest is appended in normal form. If that
// fails, the path is only tidied as text, so callers still get something to compare, with its
// links unresolved.
fs::path resolvedInstallationPath(const fs::path& path) {
    std::error_code error;
    auto result = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : result;
}

std::optional<std::string> whyNotApplicationBundleFolder(const fs::path& bundle,
                                                         std::optional<std::string>* identifier) {
    const std::string shown = "'" + bundle.string() + "'";
    // A path written with a trailing slash has an empty last component, hence no extension, and is
    // refused here.
    if (bundle.extension() != ".app") {
        return shown + " is not an application folder (its name does not end in .app)";
    }
    std::error_code error;
    // Has to come before the folder test, which follows links and would accept a link to a bundle.
    // A file system error makes these tests false, so it ends up as one of the refusals below.
    if (fs::is_symlink(bundle, error)) {
        return shown + " is a link to an application folder, not the folder itself";
    }
    if (!fs::is_directory(bundle, error)) {
        return shown + " is not a folder";
    }
    if (!fs::is_regular_file(bundle / "Contents" / "Info.plist", error)) {
        return shown + " has no Contents/Info.plist";
    }
    auto found = Bundle::atPath(bundle.string());
    *identifier = found ? found->bundleIdentifier() : std::nullopt;
    // Returning nothing therefore guarantees a non-empty identifier, which whyNotApplicationBundle
    // relies on when it dereferences it.
    if (!*identifier || (*identifier)->empty()) {
        return shown + " has no bundle identifier";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> whyNotRunningFromApplicationBundle(const fs::path& bundle) {
    std::optional<std::string> identifier;
    if (auto why = whyNotApplicationBundleFolder(bundle, &identifier)) {
        return why;
    }
    auto program = runningExecutable();
    if (!program) {
        return "the program this process runs cannot be found";
    }
    // The program must lie directly in Contents/MacOS; one in a subfolder of it does not match.
    if (resolvedInstallationPath(program->parent_path()) !=
        resolvedInstallationPath(bundle / "Contents" / "MacOS")) {
        return "'" + bundle.string() + "' does not hold the program " + program->string() +
               " in Contents/MacOS";
    }
    return std::nullopt;
}

std::optional<std::string> whyNotApplicationBundle(const fs::path& bundle, const std::string& identifier) {
    std::optional<std::string> found;
    if (auto why = whyNotApplicationBundleFolder(bundle, &found)) {
        return why;
    }
    if (*found != identifier) {
        return "'" + bundle.string() + "' is the application " + *found + ", not " + identifier;
    }
    return std::nullopt;
}

bool isSamePlace(const fs::path& a, const fs::path& b) {
    std::error_code error;
    // Compares the files themselves, which also matches two different paths to one folder. It
    // needs both to exist, so otherwise the resolved paths are compared.
    if (fs::exists(a, error) && fs::exists(b, error) && fs::equivalent(a, b, error)) {
        return true;
    }
    return resolvedInstallationPath(a) == resolvedInstallationPath(b);
}

bool isWithinFolderResolved(const fs::path& path, const fs::path& folder) {
    return filePath::isWithinFolder(resolvedInstallationPath(path), resolvedInstallationPath(folder));
}

}  // namespace platform::installation
