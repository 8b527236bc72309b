/*
 * Finds bundle folders on disk and answers for their information dictionary and resources.
 * makeState() settles the layout once, when a bundle is opened, and copies of a Bundle share that
 * state along with the dictionary, which is read on first use. A process-wide registry behind one
 * mutex holds the main bundle and those registered for libraries; a library without one gets the
 * main bundle. Resource lookups go to the disk at each call.
 */
#include "Platform/Foundation/Bundle.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

#include "Platform/Foundation/PropertyList.h"

namespace platform {

namespace fs = std::filesystem;

// Held through a shared pointer, so that copies of a Bundle read Info.plist once between them. The
// once_flag can be neither copied nor moved, so a State has to stay where it was made.
struct Bundle::State {
    std::string path;
    std::string contents;   // the folder holding Info.plist
    std::string resources;  // the folder holding the resources
    std::once_flag infoOnce;
    Value::Dictionary info;
};

namespace {

std::shared_ptr<Bundle::State> makeState(const std::string& path) {
    auto state = std::make_shared<Bundle::State>();
    state->path = fs::path(path).lexically_normal().string();
    // Normalising keeps a trailing slash, and bundles are compared by path, so "/a/b/" is
    // shortened to "/a/b". The root "/" is left as it is.
    if (state->path.size() > 1 && state->path.back() == '/') {
        state->path.pop_back();
    }
    std::error_code error;
    fs::path root(state->path);
    // The error code keeps these checks from throwing. A folder that cannot be examined counts as
    // absent, and the flat layout is used.
    if (fs::is_directory(root / "Contents", error)) {
        state->contents = (root / "Contents").string();
        state->resources = (root / "Contents" / "Resources").string();
    } else {
        state->contents = root.string();
        state->resources =
            fs::is_directory(root / "Resources", error) ? (root / "Resources").string() : root.string();
    }
    return state;
}

std::string executableFolderBundlePath() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return fs::current_path(error).string();
    }
    // Walks up from the executable, so the innermost ".app" wins:
    // "/opt/Name.app/Contents/MacOS/tool" gives "/opt/Name.app". The root is its own parent, so
    // without the test for it the loop would not end.
    for (fs::path folder = executable.parent_path(); !folder.empty() && folder != folder.root_path();
         folder = folder.parent_path()) {
        if (folder.extension() == ".app") {
            return folder.string();
        }
    }
    return executable.parent_path().string();
}

struct Registry {
    std::mutex mutex;
    std::optional<Bundle> main;
    // The transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, Bundle, std::less<>> libraries;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::string normalizedExtension(std::string_view extension) {
    // Drops one leading dot, so ".html" and "html" name the same file.
    if (!extension.empty() && extension.front() == '.') {
        extension.remove_prefix(1);
    }
    return std::string(extension);
}

}  // namespace

Bundle Bundle::main() {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (!reg.main) {
        // Made under the lock, so threads asking at the same time get the same bundle. A bundle
        // given to setMain() earlier is found above and no search takes place.
        reg.main = Bundle(makeState(executableFolderBundlePath()));
    }
    return *reg.main;
}

void Bundle::setMain(const Bundle& bundle) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.main = bundle;
}

std::optional<Bundle> Bundle::atPath(const std::string& path) {
    std::error_code error;
    if (!fs::is_directory(path, error)) {
        return std::nullopt;
    }
    return Bundle(makeState(path));
}

Bundle Bundle::forLibrary(std::string_view library) {
    {
        // The block releases the lock before main() is called. That call takes the same mutex,
        // which is not recursive, and would deadlock if it were still held.
        auto& reg = registry();
        std::lock_guard lock(reg.mutex);
        auto found = reg.libraries.find(library);
        if (found != reg.libraries.end()) {
            return found->second;
        }
    }
    return main();
}

void Bundle::registerLibrary(std::string library, const Bundle& bundle) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.libraries.insert_or_assign(std::move(library), bundle);
}

void Bundle::unregisterLibrary(std::string_view library) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    auto found = reg.libraries.find(library);
    if (found != reg.libraries.end()) {
        reg.libraries.erase(found);
    }
}

Bundle Bundle::create(const std::string& path, const Value::Dictionary& info) {
    // The folders must exist before Info.plist is written into them, and makeState() must run last
    // to see "Contents". Failure to create them throws a filesystem error.
    fs::create_directories(fs::path(path) / "Contents" / "Resources");
    std::string error;
    if (!writePropertyListFile(Value(info), (fs::path(path) / "Contents" / "Info.plist").string(), &error)) {
        throw std::runtime_error(error);
    }
    return Bundle(makeState(path));
}

const std::string& Bundle::path() const {
    return state_->path;
}

const Value::Dictionary& Bundle::infoDictionary() const {
    // A missing file, or one whose top value is not a dictionary, also counts as read: the
    // dictionary stays empty and later changes on disk go unnoticed.
    std::call_once(state_->infoOnce, [state = state_.get()] {
        auto value = readPropertyListFile((fs::path(state->contents) / "Info.plist").string());
        if (value && value->asDictionary()) {
            state->info = *value->asDictionary();
        }
    });
    return state_->info;
}

const Value* Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    const auto& info = infoDictionary();
    auto found = info.find(std::string(key));
    // The pointer leads into the shared dictionary and is valid only while some copy of this
    // bundle exists.
    return found == info.end() ? nullptr : &found->second;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
    const auto* value = objectForInfoDictionaryKey("CFBundleIdentifier");
    if (value && value->asText()) {
        return *value->asText();
    }
    return std::nullopt;
}

std::string Bundle::resourcePath() const {
    return state_->resources;
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view extension) const {
    std::string file(name);
    std::string ext = normalizedExtension(extension);
    // Without an extension no dot is added, so a full file name can be passed as the name.
    if (!ext.empty()) {
        file += "." + ext;
    }
    std::error_code error;
    fs::path candidate = fs::path(state_->resources) / file;
    if (fs::is_regular_file(candidate, error)) {
        return candidate.string();
    }
    return std::nullopt;
}

std::optional<URL> Bundle::urlForResource(std::string_view name, std::string_view extension) const {
    auto found = pathForResource(name, extension);
    if (!found) {
        return std::nullopt;
    }
    return URL::fileURL(*found);
}

}  // namespace platform
