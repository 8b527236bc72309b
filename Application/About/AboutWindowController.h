#pragma once

#include <memory>

#include "Application/Theme/ObservesTheme.h"
#include "Platform/UI/Windows/WindowController.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

class AboutWindow;

// The About window, titled "About": floating above ordinary windows and following the theme. Made in
// code around its window; its maker calls windowDidLoad once.
class AboutWindowController final : public platform::ui::WindowController {
public:
    static constexpr const char* title = "About";

    AboutWindowController(const std::shared_ptr<AboutWindow>& window,
                          std::shared_ptr<ObservesTheme> observesTheme);
    // Made only in code.
    explicit AboutWindowController(const platform::ui::Coder& coder);

    void windowDidLoad() override;

private:
    std::shared_ptr<ObservesTheme> observesTheme_;
    rx::DisposeBag disposeBag_;
};

}  // namespace velmar
