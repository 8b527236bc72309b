/*
 * Builds one attributed string by appending pieces, library by library. The list is fetched anew
 * on every call, and an empty one gives an empty text.
 */
#include "Application/About/LibrariesTextRetriever.h"

#include "Platform/Foundation/Font.h"

namespace velmar {

platform::AttributedString LibrariesTextRetriever::getText() const {
    platform::AttributedString text;
    for (const auto& library : librariesRetriever->getLibraries()) {
        platform::TextAttributes nameAttributes;
        nameAttributes.font = platform::Font::systemFont(nameFontSize);
        text.append(library.name, nameAttributes);
        if (library.url) {
            text.append(" - ");
            // One string serves as both the visible text and the link's value, so the two cannot
            // differ.
            auto address = library.url->absoluteString();
            platform::TextAttributes link;
            link.link = address;
            text.append(address, link);
        }
        if (library.license) {
            text.append("\n\n");
            text.append(*library.license);
        }
        text.append("\n\n");
    }
    return text;
}

}  // namespace velmar
