/*
 * Turns a property list in the main bundle into Library records for display. getLibraries finds
 * the file, parses it and converts it entry by entry; a failure in the first two stages ends the
 * call, while a bad entry costs only itself. The helpers reduce a dictionary field to a text or a
 * web address and report an unusable one as absent, without logging it.
 */
#include "Application/About/PlistLibrariesRetriever.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/PropertyList.h"

namespace velmar {

namespace {

// The result points into the entry rather than to a copy, so use it while the parsed list is
// alive.
const std::string* text(const platform::Value::Dictionary& entry, const char* key) {
    auto found = entry.find(key);
    return found == entry.end() ? nullptr : found->second.asText();
}

// A "mailto:" address has no host and an "ftp:" address has the wrong scheme, so both give no
// address.
std::optional<platform::URL> webAddress(const std::string& text) {
    auto url = platform::URL::parse(text);
    if (!url || !url->host() || (url->scheme() != "https" && url->scheme() != "http")) {
        return std::nullopt;
    }
    return url;
}

}  // namespace

std::vector<Library> PlistLibrariesRetriever::getLibraries() const {
    auto path = platform::Bundle::main().pathForResource(resourceName, resourceType);
    if (!path) {
        log_->error(
            [] { return std::string("No list of libraries in the main bundle. resource=Libraries.plist"); },
            "getLibraries()");
        return {};
    }
    std::string problem;
    auto root = platform::readPropertyListFile(*path, &problem);
    const auto* elements = root ? root->asList() : nullptr;
    if (!elements) {
        log_->error(
            [&] {
                // The reader's message explains only a failed read; a root that was read but has
                // the wrong kind needs its own wording.
                return "The list of libraries is not an array of libraries. path=" + *path +
                       " problem=" + (root ? std::string("the root is not an array") : problem);
            },
            "getLibraries()");
        return {};
    }
    std::vector<Library> libraries;
    libraries.reserve(elements->size());
    for (std::size_t index = 0; index < elements->size(); ++index) {
        const auto* entry = (*elements)[index].asDictionary();
        if (!entry) {
            log_->error(
                [&] {
                    return "Skipped an entry of the list of libraries that is no dictionary. index=" +
                           std::to_string(index);
                },
                "getLibraries()");
            continue;
        }
        Library library;
        if (const auto* name = text(*entry, "Name")) {
            library.name = *name;
        }
        if (const auto* url = text(*entry, "URL")) {
            library.url = webAddress(*url);
        }
        if (const auto* license = text(*entry, "License")) {
            library.license = *license;
        }
        libraries.push_back(std::move(library));
    }
    return libraries;
}

}  // namespace velmar
