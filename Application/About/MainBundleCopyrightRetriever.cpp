#include "Application/About/MainBundleCopyrightRetriever.h"

#include "Platform/Foundation/Bundle.h"

namespace velmar {

std::string MainBundleCopyrightRetriever::getCopyright() const {
    if (const auto* value = platform::Bundle::main().objectForInfoDictionaryKey("NSHumanReadableCopyright")) {
        if (const auto* text = value->asText()) {
            return *text;
        }
    }
    return {};
}

}  // namespace velmar
