#pragma once

#include "Application/Util/APIDisabledErrorDisplayer.h"

namespace velmar {

// Shows nothing: the program does not tell the user about the loss of the permission.
class StubAPIDisabledErrorDisplayer final : public APIDisabledErrorDisplayer {
public:
    void show() override {}
    void dismiss() override {}
};

}  // namespace velmar
