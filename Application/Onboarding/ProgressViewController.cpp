/*
 * Feeds the progress header with a fresh model for each state. Loading the nib connects the view,
 * viewDidLoad then shows the first state, and advanceProgress replaces it with the second; both go
 * through show, which also asks for new layout and drawing.
 */
#include "Application/Onboarding/ProgressViewController.h"

#include "Platform/UI/Resources/Nib.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

[[maybe_unused]] const bool progressViewControllerNibRegistered = [] {
    Nib::registerNib(ProgressViewController::nibName, [](NibLoader& nib) {
        auto root = nib.make<View>(Rect(0, 0, 220, 128));
        auto progress = nib.make<ProgressView>(Rect(0, 0, 220, 128));
        root->addSubview(progress);
        nib.connectOwner("view", root);
        // The name must match the string given to the progressView outlet, through which all later
        // updates go.
        nib.connectOwner("progressView", progress);
    });
    return true;
}();

}  // namespace

ProgressViewController::ProgressViewController() : ViewController(nibName) {}

ProgressViewController::ProgressViewController(const Coder& coder) : ViewController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

void ProgressViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    show(1);
}

void ProgressViewController::advanceProgress() {
    // The first model is set in viewDidLoad, so without one there is no shown state to advance.
    if (!progressView->progressModel()) {
        return;
    }
    // The value 2, not one more than before: a second call changes nothing.
    show(2);
}

// Builds all three steps anew each time because a model's fields are const; only the completed
// count differs between calls.
void ProgressViewController::show(int completed) {
    progressView->setProgressModel(std::make_shared<ProgressModel>(
        std::vector<std::shared_ptr<ProgressItem>>{std::make_shared<ProgressItem>("Install"),
                                                   std::make_shared<ProgressItem>("Give permission"),
                                                   std::make_shared<ProgressItem>("Get started")},
        completed));
    // Setting a model on the view only stores it, so layout and drawing have to be requested here.
    progressView->invalidateIntrinsicContentSize();
    progressView->setNeedsDisplayInRect(progressView->bounds());
}

}  // namespace velmar
