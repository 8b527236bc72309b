#pragma once

#include <memory>

#include "Application/Tutorial/TutorialAssembly.h"
#include "Application/Tutorial/TutorialStarter.h"
#include "Support/DI/Assembler.h"
#include "Support/DI/Container.h"

namespace velmar {

class TutorialWindowController;

// Each start builds a new tutorial: a new assembly for the model in a new child container of the
// parent container (the window-tracker container, whose subjects the switcher publishes into), and
// shows its window; the starter keeps only the latest, which keeps that tutorial alive. While a
// tutorial window is still open, starting again brings that one forward instead of stacking a
// second tutorial over it.
class DITutorialStarter final : public TutorialStarter {
public:
    explicit DITutorialStarter(std::shared_ptr<di::Container> parentContainer)
        : parentContainer(std::move(parentContainer)) {}

    void start(const OnboardingPreferencesModel& onboardingPreferencesModel) override;

    int startCount() const { return startCount_; }

    const std::shared_ptr<di::Container> parentContainer;
    std::unique_ptr<di::Assembler> assembler;
    std::shared_ptr<TutorialAssembly> tutorialAssembly;
    std::shared_ptr<TutorialWindowController> windowController;

private:
    int startCount_ = 0;
};

}  // namespace velmar
