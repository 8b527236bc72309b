#pragma once

#include <string>

namespace velmar {

// One step of the onboarding's progress header, by its label.
class ProgressItem {
public:
    explicit ProgressItem(std::string name) : name(std::move(name)) {}

    const std::string name;
};

}  // namespace velmar
