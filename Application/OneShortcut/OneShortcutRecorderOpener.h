#pragma once

#include <memory>
#include <optional>

#include "Application/OneShortcut/GetsFocusedWindow.h"
#include "Application/OneShortcut/OneShortcutRecorderAssembly.h"
#include "Application/OneShortcut/OpensOneShortcutRecorder.h"
#include "Support/DI/Assembler.h"
#include "Support/DI/Container.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// Opens a new recorder window, in a new child container of `parentContainer`, for the focused
// window of the frontmost application; nothing when there is none. A newer opening drops the
// delivery of an earlier one that is still under way.
class OneShortcutRecorderOpener final : public OpensOneShortcutRecorder,
                                        public std::enable_shared_from_this<OneShortcutRecorderOpener> {
public:
    OneShortcutRecorderOpener(std::weak_ptr<di::Container> parentContainer,
                              std::shared_ptr<GetsFocusedWindow> getsFocusedWindow,
                              std::shared_ptr<rx::Scheduler> scheduler)
        : parentContainer(std::move(parentContainer)),
          getsFocusedWindow(std::move(getsFocusedWindow)),
          scheduler(std::move(scheduler)) {}

    void open() override;

    // Held weakly: the opener lives in that container.
    const std::weak_ptr<di::Container> parentContainer;
    const std::shared_ptr<GetsFocusedWindow> getsFocusedWindow;
    const std::shared_ptr<rx::Scheduler> scheduler;

    const std::shared_ptr<OneShortcutRecorderAssembly>& oneShortcutRecorderAssembly() const {
        return oneShortcutRecorderAssembly_;
    }
    const std::unique_ptr<di::Assembler>& assembler() const { return assembler_; }

private:
    void openOnMain(const FocusedApplicationWindow& focused);

    std::shared_ptr<OneShortcutRecorderAssembly> oneShortcutRecorderAssembly_;
    std::unique_ptr<di::Assembler> assembler_;
    std::optional<rx::DisposeBag> disposeBag_;
};

}  // namespace velmar
