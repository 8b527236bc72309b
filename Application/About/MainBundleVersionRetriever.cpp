/*
 * Reads the version from the main bundle, checking first that the key is present and then that its
 * value is a text.
 */
#include "Application/About/MainBundleVersionRetriever.h"

#include "Platform/Foundation/Bundle.h"

namespace velmar {

std::string MainBundleVersionRetriever::getVersion() const {
    if (const auto* value =
            platform::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString")) {
        if (const auto* text = value->asText()) {
            return *text;
        }
    }
    return "Unknown";
}

}  // namespace velmar
