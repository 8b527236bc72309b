#pragma once

namespace velmar {

// Registers the hotkeys of one application mode. Composed, asked by nothing.
class RegistersHotkeysForMode {
public:
    virtual ~RegistersHotkeysForMode() = default;
};

}  // namespace velmar
