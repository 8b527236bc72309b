#pragma once

#include <functional>

#include "Application/Util/WindowTrackerStarter.h"

namespace velmar::testing {

// A window-tracker starter for tests: counts its starts and runs what the test gives it.
class TestWindowTrackerStarter final : public WindowTrackerStarter {
public:
    void start() override {
        ++startCount;
        if (onStart) {
            onStart();
        }
    }
    void start(const WindowTrackerStarterPostAction&) override { ++postActionStartCount; }

    std::function<void()> onStart;
    int startCount = 0;
    int postActionStartCount = 0;
};

}  // namespace velmar::testing
