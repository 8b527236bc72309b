/*
 * Hands the privacy page's address, fixed when the program is built, to the workspace to open.
 */
#include "Application/About/ExternalPrivacyDisplayer.h"

#include "Platform/Foundation/URL.h"
#include "Platform/Workspace/Workspace.h"

#ifndef VELMAR_PRIVACY_POLICY_URL
#error "the build sets VELMAR_PRIVACY_POLICY_URL"
#endif

namespace velmar {

std::string ExternalPrivacyDisplayer::privacyPolicyAddress() {
    return VELMAR_PRIVACY_POLICY_URL;
}

void ExternalPrivacyDisplayer::display() {
    auto url = platform::URL::parse(privacyPolicyAddress());
    // Text that does not parse, or any other scheme, ends here with nothing opened.
    if (!url || url->scheme() != "https") {
        return;
    }
    (void)platform::workspace::open(url->absoluteString());
}

}  // namespace velmar
