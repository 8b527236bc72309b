#pragma once

namespace velmar {

// Told when a page of the onboarding has done its work.
class PageCompletedListener {
public:
    virtual ~PageCompletedListener() = default;
    virtual void pageCompleted() = 0;
};

}  // namespace velmar
