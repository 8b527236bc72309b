#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"

// A bundle: a folder on disk with an information dictionary and resources, laid out by the build.
// Two layouts are understood:
//   Name.app/Contents/Info.plist, Name.app/Contents/Resources/...   (the application's layout)
//   Name.bundle/Info.plist, Name.bundle/Resources/...                (a flat bundle; resources may
//                                                                     also sit at the top)
// The main bundle is the application's (found from the executable: the enclosing ".app" when there
// is one, else the executable's folder) unless set. A library's own bundle (the platform finds it
// by class) is registered under the library's name; an unregistered library uses the main bundle.
// Tests point both at folders of their own.
namespace platform {

class Bundle {
public:
    static Bundle main();
    static void setMain(const Bundle& bundle);
    // The bundle at a folder; nothing when there is no folder.
    static std::optional<Bundle> atPath(const std::string& path);
    // The bundle of a library ("Application"), or the main bundle.
    static Bundle forLibrary(std::string_view library);
    static void registerLibrary(std::string library, const Bundle& bundle);
    static void unregisterLibrary(std::string_view library);
    // Lays out a bundle folder (Contents/Info.plist and Contents/Resources) with an information
    // dictionary, for tests and the build; replaces an Info.plist already there, but never writes
    // through what is not a regular file there (a link, a FIFO): it throws with the reason then.
    static Bundle create(const std::string& path, const Value::Dictionary& info);

    const std::string& path() const;
    URL url() const { return URL::fileURL(path()); }
    // "CFBundleIdentifier" of the information dictionary.
    std::optional<std::string> bundleIdentifier() const;
    // Empty when the bundle has none or it cannot be read.
    const Value::Dictionary& infoDictionary() const;
    const Value* objectForInfoDictionaryKey(std::string_view key) const;

    std::string resourcePath() const;
    // A resource by name and extension ("html" or ".html"; none for a name with its extension):
    // nothing when there is no such file.
    std::optional<URL> urlForResource(std::string_view name, std::string_view extension) const;
    std::optional<std::string> pathForResource(std::string_view name, std::string_view extension) const;

    bool operator==(const Bundle& other) const { return path() == other.path(); }

    struct State;

private:
    explicit Bundle(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace platform
