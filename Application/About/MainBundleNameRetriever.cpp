/*
 * Picks the application's name from the main bundle by trying keys in order of preference.
 */
#include "Application/About/MainBundleNameRetriever.h"

#include "Platform/Foundation/Bundle.h"

namespace velmar {

std::string MainBundleNameRetriever::getName() const {
    auto bundle = platform::Bundle::main();
    // A key that is present but holds another kind of value does not end the search.
    for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
        if (const auto* value = bundle.objectForInfoDictionaryKey(key)) {
            if (const auto* text = value->asText()) {
                return *text;
            }
        }
    }
    return "Unknown";
}

}  // namespace velmar
