#pragma once

#include <memory>

#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterViewController.h"
#include "Application/Theme/ObservesTheme.h"
#include "Platform/UI/Windows/WindowController.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// The reporter's window, titled "Report an extraneous window", at the normal level, following the
// theme. Made in code around its view controller; it runs its own windowDidLoad when made.
class ExtraneousWindowReporterWindowController final : public platform::ui::WindowController {
public:
    static constexpr const char* title = "Report an extraneous window";

    ExtraneousWindowReporterWindowController(
        std::shared_ptr<ExtraneousWindowReporterViewController> viewController,
        std::shared_ptr<ObservesTheme> observesTheme);
    // Made only in code.
    explicit ExtraneousWindowReporterWindowController(const platform::ui::Coder& coder);

    void windowDidLoad() override;

private:
    std::shared_ptr<ObservesTheme> observesTheme_;
    rx::DisposeBag disposeBag_;
};

}  // namespace velmar
