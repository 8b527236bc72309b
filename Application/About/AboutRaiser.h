#pragma once

namespace velmar {

// Shows the About window.
class AboutRaiser {
public:
    virtual ~AboutRaiser() = default;
    virtual void raise() = 0;
};

}  // namespace velmar
