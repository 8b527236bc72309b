#pragma once

#include <memory>
#include <optional>

#include "Application/OneShortcut/ClosesOneShortcutRecorder.h"
#include "Application/OneShortcut/OneShortcutRecorderViewModel.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// The content of the recorder window: the application's name, the window's title and, when the
// window has a shortcut, that shortcut with the hint to press Backspace. Starts the recording when
// its view loads and closes the window when the recording ends.
class OneShortcutRecorderViewController final : public platform::ui::ViewController {
public:
    static constexpr const char* nibName = "OneShortcutRecorderViewController";
    // The warning field's text while the window has a shortcut.
    static constexpr const char* currentShortcutWarningText = "Current shortcut:";

    OneShortcutRecorderViewController(std::shared_ptr<OneShortcutRecorderViewModel> viewModel,
                                      std::shared_ptr<ClosesOneShortcutRecorder> closesOneShortcutRecorder,
                                      std::shared_ptr<logging::Logger> log);

    void viewDidLoad() override;

    const std::shared_ptr<OneShortcutRecorderViewModel> viewModel;

    platform::ui::Outlet<platform::ui::TextField> applicationTitleTextField{this,
                                                                            "applicationTitleTextField"};
    platform::ui::Outlet<platform::ui::TextField> windowNameTextField{this, "windowNameTextField"};
    platform::ui::Outlet<platform::ui::TextField> currentShortcutWarningTextField{
        this, "currentShortcutWarningTextField"};
    platform::ui::Outlet<platform::ui::TextField> currentShortcutTextField{this, "currentShortcutTextField"};

private:
    std::shared_ptr<ClosesOneShortcutRecorder> closesOneShortcutRecorder_;
    std::shared_ptr<logging::Logger> log_;
    std::optional<rx::DisposeBag> disposeBag_;
};

}  // namespace velmar
