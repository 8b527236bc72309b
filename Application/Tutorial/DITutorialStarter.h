#pragma once

#include <memory>
#include <optional>

#include "Application/Tutorial/TutorialAssembly.h"
#include "Application/Tutorial/TutorialStarter.h"
#include "Application/Util/ChildWindowOpener.h"

namespace velmar {

// Each start builds a new tutorial assembly for the model in a child container of the parent
// container and shows the tutorial's window controller.
class DITutorialStarter final : public TutorialStarter {
public:
    explicit DITutorialStarter(std::shared_ptr<di::Container> parentContainer)
        : parentContainer(std::move(parentContainer)) {}

    void start(const OnboardingPreferencesModel& onboardingPreferencesModel) override {
        tutorialAssembly = std::make_shared<TutorialAssembly>(onboardingPreferencesModel);
        opener_.emplace(parentContainer, tutorialAssembly);
        windowController = opener_->show();
        ++startCount_;
    }
    int startCount() const { return startCount_; }

    const std::shared_ptr<di::Container> parentContainer;
    std::shared_ptr<TutorialAssembly> tutorialAssembly;
    std::shared_ptr<platform::ui::WindowController> windowController;

private:
    std::optional<ChildWindowOpener> opener_;
    int startCount_ = 0;
};

}  // namespace velmar
