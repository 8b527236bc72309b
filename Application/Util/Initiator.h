#pragma once

namespace velmar {

// Starts the analytics and crash-report services at launch. Only the executable supplies it.
class Initiator {
public:
    virtual ~Initiator() = default;
    virtual void initiate() = 0;
};

}  // namespace velmar
