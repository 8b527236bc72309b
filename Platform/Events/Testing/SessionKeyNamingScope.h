#pragma once

#include "Platform/Events/KeyNames.h"

namespace platform::events::testing {

// Names the keys as the given session does while it lives, then as the headless desktop does.
class SessionKeyNamingScope {
public:
    explicit SessionKeyNamingScope(KeyNaming naming) { setSessionKeyNaming(naming); }
    ~SessionKeyNamingScope() { setSessionKeyNaming(KeyNaming::symbols); }
    SessionKeyNamingScope(const SessionKeyNamingScope&) = delete;
    SessionKeyNamingScope& operator=(const SessionKeyNamingScope&) = delete;
};

}  // namespace platform::events::testing
