#pragma once

#include <string>

#include "Application/About/PrivacyDisplayer.h"

namespace velmar {

// Opens the privacy-policy page on the maker's web site in the user's browser. The address is a
// setting of the build (VELMAR_PRIVACY_POLICY_URL); only an https address is opened.
class ExternalPrivacyDisplayer final : public PrivacyDisplayer {
public:
    static std::string privacyPolicyAddress();

    void display() override;
};

}  // namespace velmar
