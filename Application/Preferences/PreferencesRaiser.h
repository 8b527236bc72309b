#pragma once

namespace velmar {

// Shows the preferences window.
class PreferencesRaiser {
public:
    virtual ~PreferencesRaiser() = default;
    virtual void raise() = 0;
};

}  // namespace velmar
