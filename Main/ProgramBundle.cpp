/*
 * Finds the folder holding the program's information list and turns it into the main bundle of the
 * process. The search tries a place relative to the executable and then a fallback. The setup
 * checks the identifier and the required files before it either adopts the folder as it stands or
 * lays out a bundle elsewhere and copies files into it. Problems travel back as optional strings,
 * so an empty optional means success. The main bundle and the "Application" library are
 * process-wide and are set only after the last step that can fail.
 */
#include "Main/ProgramBundle.h"

#include <system_error>
#include <vector>

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Render/PNG.h"
#include "Support/Base/FileTarget.h"

#ifndef VELMAR_BUILD_RESOURCES_DIR
#define VELMAR_BUILD_RESOURCES_DIR ""
#endif

namespace velmar {

namespace fs = std::filesystem;

namespace {

constexpr const char* programInfoListName = "Info.plist";
constexpr const char* programLibrariesListName = "Libraries.plist";
constexpr const char* programApplicationResourcesName = "Application";

bool holdsProgramInfoList(const fs::path& folder) {
    std::error_code error;
    // An empty folder is refused first: joined with the name it would become the relative path
    // "Info.plist" and test the working directory. The error_code overload keeps an unreadable
    // path from throwing; it counts as holding no list.
    return !folder.empty() && fs::is_regular_file(folder / programInfoListName, error);
}

// The information list of a resources folder, checked to be Velmar's.
std::optional<std::string> readProgramInfo(const fs::path& resources, platform::Value::Dictionary* info) {
    const fs::path file = resources / programInfoListName;
    std::string problem;
    auto value = platform::readPropertyListFile(file.string(), &problem);
    if (!value) {
        return file.string() + ": Velmar's information list cannot be read: " + problem;
    }
    const auto* dictionary = value->asDictionary();
    // Stays null when the list is not a dictionary or lacks the key, so both cases end in the same
    // refusal as a wrong identifier.
    const platform::Value* identifier = nullptr;
    if (dictionary != nullptr) {
        auto found = dictionary->find("CFBundleIdentifier");
        identifier = found == dictionary->end() ? nullptr : &found->second;
    }
    if (identifier == nullptr || identifier->asText() == nullptr ||
        *identifier->asText() != programBundleIdentifier) {
        return file.string() + ": not Velmar's information list (its identifier is not " +
               programBundleIdentifier + ")";
    }
    *info = *dictionary;
    return std::nullopt;
}

// The resource files every bundle of the program carries besides its information list.
std::optional<std::string> requiredResourceFiles(const fs::path& resources,
                                                 const platform::Value::Dictionary& info,
                                                 std::vector<fs::path>* files) {
    std::vector<fs::path> wanted{resources / programLibrariesListName};
    // The icon is required only when the list names one as text; otherwise the libraries list is
    // the sole required file. An entry "velmar.png" makes <resources>/velmar.png wanted.
    if (auto icon = info.find("CFBundleIconFile"); icon != info.end() && icon->second.asText()) {
        wanted.push_back(resources / *icon->second.asText());
    }
    for (const auto& file : wanted) {
        std::error_code error;
        if (!fs::is_regular_file(file, error)) {
            return file.string() + ": missing from Velmar's resources";
        }
    }
    std::error_code error;
    // Checked apart from the files and kept out of the result, because the caller copies what is
    // in that list one regular file at a time.
    if (!fs::is_directory(resources / programApplicationResourcesName, error)) {
        return (resources / programApplicationResourcesName).string() + ": missing from Velmar's resources";
    }
    *files = std::move(wanted);
    return std::nullopt;
}

// Copies a resource file into the bundle as a regular file of the bundle's own: what stands there
// and is not one (a link put there to have us overwrite its target, a FIFO that would block) is
// left as it is, and the copy fails with the reason.
std::optional<std::string> copyResourceFile(const fs::path& from, const fs::path& to) {
    if (auto problem = base::inspectFileTarget(to.string()).problem) {
        return to.string() + ": " + *problem;
    }
    auto read = platform::readWholeFile(from);
    if (read.status != platform::FileReadResult::Status::ok) {
        return from.string() + ": cannot be read" + (read.error.empty() ? "" : ": " + read.error);
    }
    // The source has been read whole by now, so a source that cannot be read never touches the
    // target.
    if (auto problem = platform::writeFileAtomically(to, read.contents, 0644)) {
        return *problem;
    }
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> locateProgramResources(const fs::path& executable, const fs::path& fallback) {
    if (!executable.empty()) {
        // For /opt/velmar/bin/Velmar this gives /opt/velmar/share/velmar. The ".." is resolved in
        // the text of the path alone, without following links on disk.
        const fs::path beside = (executable.parent_path() / ".." / "share" / "velmar").lexically_normal();
        if (holdsProgramInfoList(beside)) {
            return beside;
        }
    }
    if (holdsProgramInfoList(fallback)) {
        return fallback.lexically_normal();
    }
    return std::nullopt;
}

std::optional<fs::path> programResources() {
    std::error_code error;
    // When the link cannot be read the path is cleared, which makes the search skip the place
    // beside the executable and go straight to the fallback.
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        executable.clear();
    }
    return locateProgramResources(executable, VELMAR_BUILD_RESOURCES_DIR);
}

std::optional<std::string> useProgramBundle(const fs::path& resources,
                                            const std::optional<fs::path>& applicationFolder) {
    platform::Value::Dictionary info;
    if (auto problem = readProgramInfo(resources, &info)) {
        return problem;
    }
    std::vector<fs::path> files;
    if (auto problem = requiredResourceFiles(resources, info, &files)) {
        return problem;
    }
    auto applicationResources = platform::Bundle::atPath((resources / programApplicationResourcesName).string());
    if (!applicationResources) {
        return (resources / programApplicationResourcesName).string() + ": missing from Velmar's resources";
    }

    std::optional<platform::Bundle> bundle;
    if (applicationFolder) {
        try {
            bundle = platform::Bundle::create(applicationFolder->string(), info);
        } catch (const std::exception& failure) {
            return applicationFolder->string() + ": cannot lay out the application bundle: " + failure.what();
        }
        // The laid-out bundle must report the very dictionary that was checked above; a difference
        // stops the work before a resource is copied.
        if (bundle->infoDictionary() != info) {
            return applicationFolder->string() + ": cannot write the application bundle's information list";
        }
        for (const auto& file : files) {
            // Only the last part of the name is kept, so the files land directly in the bundle's
            // resource folder.
            if (auto problem = copyResourceFile(file, fs::path(bundle->resourcePath()) / file.filename())) {
                return "cannot put " + file.filename().string() + " into the application bundle " +
                       applicationFolder->string() + ": " + *problem;
            }
        }
    } else {
        bundle = platform::Bundle::atPath(resources.string());
        if (!bundle) {
            return resources.string() + ": Velmar's resources are not a folder";
        }
    }
    // No return with a problem follows this line, so a caller that gets a message still has its
    // earlier main bundle. The library below points into the source folder in both modes, not into
    // the laid-out copy.
    platform::Bundle::setMain(*bundle);
    platform::Bundle::registerLibrary("Application", *applicationResources);
    platform::render::registerImageDecoders();
    return std::nullopt;
}

}  // namespace velmar
