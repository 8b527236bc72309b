#pragma once

namespace velmar {

// Shows the user that the accessibility permission is gone, and takes the message away again.
class APIDisabledErrorDisplayer {
public:
    virtual ~APIDisabledErrorDisplayer() = default;

    virtual void show() = 0;
    virtual void dismiss() = 0;
};

}  // namespace velmar
