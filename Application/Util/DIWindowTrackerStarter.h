#pragma once

#include <memory>
#include <optional>

#include "Application/Util/WindowTrackerStarter.h"
#include "Support/DI/Assembler.h"
#include "Support/DI/Container.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

class OneShortcutAssembly;
class PostOnboardingOpener;
class TutorialStarter;
class WindowTrackerAssembly;

// Starts window tracking in a child container of the root container, built once, the first time,
// from the window-tracker and one-shortcut assemblies, and kept for the rest of the process.
//
// start() may run again (the accessibility permission came back): the same container is used, the
// tracking controllers replace their own subscriptions, the event tap is installed only once, and
// the new hotkey configuration replaces the previous one (its subscription ends), so a restart
// leaves one of each. A failed hotkey configuration is logged.
class DIWindowTrackerStarter final : public WindowTrackerStarter {
public:
    explicit DIWindowTrackerStarter(std::shared_ptr<di::Container> parentContainer);
    ~DIWindowTrackerStarter() override;

    void start() override;
    void start(const WindowTrackerStarterPostAction& postAction) override;

    // The window-tracker assembler, built on first use.
    di::Assembler& assembler();
    bool isAssembled() const { return assembler_ != nullptr; }

    const std::shared_ptr<di::Container> parentContainer;

    // Read by tests: what the last start and post action keep.
    const std::optional<rx::DisposeBag>& startDisposeBag() const { return startDisposeBag_; }
    const std::shared_ptr<TutorialStarter>& tutorialStarter() const { return tutorialStarter_; }
    const std::shared_ptr<PostOnboardingOpener>& postOnboardingOpener() const {
        return postOnboardingOpener_;
    }

private:
    std::shared_ptr<WindowTrackerAssembly> windowSwitcherAssembly_;
    std::shared_ptr<OneShortcutAssembly> oneShortcutAssembly_;
    std::unique_ptr<di::Assembler> assembler_;
    std::optional<rx::DisposeBag> startDisposeBag_;
    std::optional<rx::DisposeBag> postActionDisposeBag_;
    std::shared_ptr<TutorialStarter> tutorialStarter_;
    std::shared_ptr<PostOnboardingOpener> postOnboardingOpener_;
};

}  // namespace velmar
