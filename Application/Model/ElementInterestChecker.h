#pragma once

namespace velmar {

// Whether an accessibility element is worth looking into for tabs; nothing asks here.
class ElementInterestChecker {
public:
    virtual ~ElementInterestChecker() = default;
};

}  // namespace velmar
