/*
 * Builds the post-onboarding page from a nib registered in code and binds it to the model once the
 * view has loaded. The text is driven into the text field, while the shared install-choice code
 * binds the checkboxes and the button.
 */
#include "Application/PostOnboarding/PostOnboardingViewController.h"

#include "Application/PostOnboarding/InstallChoiceView.h"
#include "Application/PostOnboarding/PageTextStyle.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using namespace platform::ui;

namespace {

// The lambda runs during static initialisation, so the nib is registered without any call; the
// value itself is never read.
[[maybe_unused]] const bool postOnboardingViewControllerNibRegistered = [] {
    Nib::registerNib(PostOnboardingViewController::nibName, [](NibLoader& nib) {
        installchoiceview::buildNib(nib, "Start Velmar", platform::Size{480, 300});
    });
    return true;
}();

}  // namespace

PostOnboardingViewController::PostOnboardingViewController(std::shared_ptr<PostOnboardingViewModel> viewModel)
    : ViewController(nibName), viewModel(std::move(viewModel)) {}

PostOnboardingViewController::PostOnboardingViewController(const Coder& coder) : ViewController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

void PostOnboardingViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    rx::DisposeBag bag;
    // The controller owns the bag that holds this subscription, so a strong capture would keep the
    // controller alive through itself.
    std::weak_ptr<PostOnboardingViewController> weak = self<PostOnboardingViewController>();
    viewModel->mainText()
        .drive([weak](const std::string& text) {
            if (auto self = weak.lock()) {
                self->mainTextField->setAttributedStringValue(styledPageText(text));
            }
        })
        .disposed(bag);
    installchoiceview::bindPage(*viewModel, self<PostOnboardingViewController>(), intallAndStartAtLoginCheckbox.get(),
                                startAtLoginCheckbox.get(), startButton.get(), bag);
    // Stored as a member so that the subscriptions outlive this method.
    disposeBag_.emplace(std::move(bag));
}

}  // namespace velmar
