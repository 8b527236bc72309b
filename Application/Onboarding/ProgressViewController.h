#pragma once

#include "Application/Onboarding/ProgressView.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Windows/ViewController.h"

namespace velmar {

// Holds the progress header. It opens with "Install" done and "Give permission" current, and
// advances once to "Give permission" done and "Get started" current.
class ProgressViewController final : public platform::ui::ViewController {
public:
    static constexpr const char* nibName = "ProgressViewController";

    ProgressViewController();
    // Made only in code.
    explicit ProgressViewController(const platform::ui::Coder& coder);

    void viewDidLoad() override;
    // Shows the permission step done; again changes nothing.
    void advanceProgress();

    platform::ui::Outlet<ProgressView> progressView{this, "progressView"};

private:
    void show(int completed);
};

}  // namespace velmar
