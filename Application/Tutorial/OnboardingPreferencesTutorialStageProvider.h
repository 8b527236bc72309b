/*
 * Builds the tutorial as a chain of stage makers and returns its first stage. Each part receives a
 * maker for whatever follows it, and the last part receives the one for the end page. Later stages
 * are thus made on demand, when a part calls its maker.
 */
#pragma once

#include <memory>

#include "Application/Onboarding/OnboardingPreferencesModel.h"
#include "Application/Tutorial/ProvidesInitialTutorialStage.h"
#include "Application/Tutorial/Stages/CommandTab/CommandTabFirstTutorialStageProvider.h"
#include "Application/Tutorial/Stages/EndOfTutorialStage.h"

namespace velmar {

// Chains the tutorial's parts (the command-tab lessons) in order and ends them with the end page of
// a completed tutorial; yields the first stage. The onboarding's choices do not change the chain.
class OnboardingPreferencesTutorialStageProvider final : public ProvidesInitialTutorialStage {
public:
    OnboardingPreferencesTutorialStageProvider(
        OnboardingPreferencesModel onboardingPreferencesModel,
        std::shared_ptr<CommandTabFirstTutorialStageProvider> commandTabFirstTutorialStageProvider,
        std::shared_ptr<EndOfTutorialStageFactory> endOfTutorialStageFactory)
        : onboardingPreferencesModel(onboardingPreferencesModel),
          commandTabFirstTutorialStageProvider(std::move(commandTabFirstTutorialStageProvider)),
          endOfTutorialStageFactory(std::move(endOfTutorialStageFactory)) {}

    TutorialStageRef getInitialStage() override {
        std::vector<std::shared_ptr<ProvidesIntermediateTutorialStage>> parts{
            commandTabFirstTutorialStageProvider};
        // A local copy lets the maker own the factory without holding this provider.
        auto factory = endOfTutorialStageFactory;
        ProvidesIntermediateTutorialStage::StageMaker maker = [factory]() -> TutorialStageRef {
            return factory->create();
        };
        // Wraps from the back, since a part needs the maker of its successor. Parts A, B would
        // give end, then B(end), then A(B(end)). `next` must be a copy: a reference to `maker`
        // would end up calling itself.
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            maker = [part = *part, next = maker] { return part->getStage(next); };
        }
        return maker();
    }

    const OnboardingPreferencesModel onboardingPreferencesModel;
    const std::shared_ptr<CommandTabFirstTutorialStageProvider> commandTabFirstTutorialStageProvider;
    const std::shared_ptr<EndOfTutorialStageFactory> endOfTutorialStageFactory;
};

}  // namespace velmar
