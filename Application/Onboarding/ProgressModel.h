#pragma once

#include <memory>
#include <vector>

#include "Application/Onboarding/ProgressItem.h"

namespace velmar {

// The steps of the header from top to bottom and how many leading steps are done: the step at
// `completed` is the current one, later steps have not started. A model is never changed; the
// header shows progress by taking a new one.
class ProgressModel {
public:
    ProgressModel(std::vector<std::shared_ptr<ProgressItem>> progressItems, int completed)
        : progressItems(std::move(progressItems)), completed(completed) {}

    const std::vector<std::shared_ptr<ProgressItem>> progressItems;
    const int completed;
};

}  // namespace velmar
