#pragma once

namespace velmar {

// Opens the privacy policy.
class PrivacyDisplayer {
public:
    virtual ~PrivacyDisplayer() = default;
    virtual void display() = 0;
};

}  // namespace velmar
