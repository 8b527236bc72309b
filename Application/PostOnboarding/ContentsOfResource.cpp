/*
 * Loads text pages from a bundle in steps that each can end in nothing: find the path, read with a
 * size limit, check the encoding. The application's own pages take the same path and then have
 * their key names adapted to the session.
 */
#include "Application/PostOnboarding/ContentsOfResource.h"

#include "Platform/Events/KeyNames.h"
#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/Unicode.h"

namespace velmar {

namespace {

// A page is a few paragraphs; anything far larger is not one of ours.
constexpr std::size_t maximumPageSize = 1024 * 1024;

}  // namespace

std::optional<std::string> contentsOfResource(std::string_view named,
                                              std::string_view withExtension,
                                              const platform::Bundle& bundle) {
    auto path = bundle.pathForResource(named, withExtension);
    if (!path) {
        return std::nullopt;
    }
    auto read = platform::readWholeFile(*path, maximumPageSize);
    if (read.status != platform::FileReadResult::Status::ok) {
        return std::nullopt;
    }
    if (!platform::text::isValidUtf8(read.contents)) {
        return std::nullopt;
    }
    // The move is written out because a member of a local is not moved implicitly on return;
    // without it the whole page would be copied.
    return std::move(read.contents);
}

platform::Bundle applicationLibraryBundle() {
    return platform::Bundle::forLibrary("Application");
}

std::optional<std::string> applicationLibraryPage(std::string_view named) {
    // The extension is passed with its dot, while `named` comes without one.
    auto page = contentsOfResource(named, ".html", applicationLibraryBundle());
    if (!page) {
        return std::nullopt;
    }
    return platform::events::withSessionKeyNames(*page);
}

}  // namespace velmar
