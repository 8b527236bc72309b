/*
 * Registers the end page's nib during static initialisation, then fills and places the page as it
 * loads and appears. Loading sets the text once and lets installchoiceview bind the checkboxes and
 * start button to the stage; appearing centres and titles the window. The stage's
 * isTutorialComplete picks both the HTML and the title, so the two agree.
 */
#include "Application/Tutorial/View/EndOfTutorialViewController.h"

#include "Application/PostOnboarding/InstallChoiceView.h"
#include "Application/PostOnboarding/PageTextStyle.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Base/BrokenInvariant.h"
#include "Support/Rx/Driver.h"

namespace velmar {

using namespace platform::ui;

namespace {

[[maybe_unused]] const bool endOfTutorialViewControllerNibRegistered = [] {
    Nib::registerNib(EndOfTutorialViewController::nibName, [](NibLoader& nib) {
        installchoiceview::buildNib(nib, "Start Velmar", platform::Size{460, 254});
    });
    return true;
}();

}  // namespace

EndOfTutorialViewController::EndOfTutorialViewController(std::shared_ptr<EndOfTutorialStage> stage,
                                                         std::shared_ptr<OnboardingWindowMover> windowMover,
                                                         std::shared_ptr<logging::Logger> log)
    : ViewController(nibName),
      stage(std::move(stage)),
      windowMover(std::move(windowMover)),
      log(std::move(log)) {}

// stage, windowMover and log stay null on this path, so nothing may go on to use the page.
EndOfTutorialViewController::EndOfTutorialViewController(const Coder& coder) : ViewController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

void EndOfTutorialViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    rx::DisposeBag bag;
    // The bag ends up inside this controller, so the callback holds it weakly and cannot keep its
    // owner alive.
    std::weak_ptr<EndOfTutorialViewController> weak = self<EndOfTutorialViewController>();
    auto html = stage->getsEndOfTutorialHTML->getEndOfTutorialHTML(stage->isApplicationInstalled(),
                                                                   stage->isTutorialComplete);
    // A null result means there is no page to show, and the stage's fallback text takes its place.
    rx::Driver<std::string>::just(html ? *html : std::string(EndOfTutorialStage::fallbackText))
        .drive([weak](const std::string& text) {
            if (auto self = weak.lock()) {
                self->mainTextField->setAttributedStringValue(styledPageText(text));
            }
        })
        .disposed(bag);
    installchoiceview::bindPage(*stage, self<EndOfTutorialViewController>(), intallAndStartAtLoginCheckbox.get(),
                                startAtLoginCheckbox.get(), startButton.get(), bag);
    disposeBag_.emplace(std::move(bag));
}

void EndOfTutorialViewController::viewDidAppear() {
    ViewController::viewDidAppear();
    windowMover->moveToCenter();
    // A view that is not in a window has no title bar to set.
    if (auto window = view()->window()) {
        window->setStyleMask(style::titled);
        window->setTitle(stage->isTutorialComplete ? completeTitle : abandonTitle);
    }
}

}  // namespace velmar
