#pragma once

namespace velmar {

// Registers the default hotkeys of the application's mode. Composed, asked by nothing.
class RegistersDefaultHotkeys {
public:
    virtual ~RegistersDefaultHotkeys() = default;
};

}  // namespace velmar
