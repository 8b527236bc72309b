#pragma once

#include <memory>

#include "Application/PostOnboarding/PostOnboardingAssembly.h"
#include "Application/PostOnboarding/PostOnboardingOpener.h"
#include "Application/Util/ChildWindowOpener.h"

namespace velmar {

// Builds, on first use, a child container with the post-onboarding assembly and shows its window
// controller; the model is not read.
class DIPostOnboardingOpener final : public PostOnboardingOpener {
public:
    DIPostOnboardingOpener(std::shared_ptr<di::Container> parentContainer,
                           std::shared_ptr<PostOnboardingAssembly> postOnboardingAssembly)
        : opener_(std::move(parentContainer), std::move(postOnboardingAssembly)) {}

    void open(const OnboardingPreferencesModel&) override {
        postOnboardingWindowController_ = opener_.show();
        ++openCount_;
    }
    int openCount() const { return openCount_; }
    const std::shared_ptr<di::Container>& parentContainer() const { return opener_.parentContainer; }

private:
    ChildWindowOpener opener_;
    std::shared_ptr<platform::ui::WindowController> postOnboardingWindowController_;
    int openCount_ = 0;
};

}  // namespace velmar
