#pragma once

#include <memory>

#include "Application/Preferences/PreferencesViewController.h"
#include "Application/Theme/ObservesTheme.h"
#include "Platform/UI/Windows/WindowController.h"
#include "Platform/UI/Windows/WindowDelegate.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// The preferences window, titled "Preferences": floating above ordinary windows and following the
// theme. Made in code around its view controller; its maker calls windowDidLoad once.
class PreferencesWindowController final : public platform::ui::WindowController,
                                          public platform::ui::WindowDelegate {
public:
    static constexpr const char* title = "Preferences";

    PreferencesWindowController(std::shared_ptr<PreferencesViewController> preferencesViewController,
                                std::shared_ptr<ObservesTheme> observesTheme);
    // Made only in code.
    explicit PreferencesWindowController(const platform::ui::Coder& coder);

    void windowDidLoad() override;
    // A hotkey recording ends unchanged when the window closes or stops being key.
    void windowWillClose(platform::ui::Window& window) override;
    void windowDidResignKey(platform::ui::Window& window) override;

    const std::shared_ptr<PreferencesViewController> preferencesViewController;

private:
    void cancelHotkeyRecordings();

    std::shared_ptr<ObservesTheme> observesTheme_;
    rx::DisposeBag disposeBag_;
};

}  // namespace velmar
