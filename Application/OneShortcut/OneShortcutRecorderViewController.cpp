/*
 * Builds the recorder's view in code and fills it from the view model. The builder is registered
 * under the nib name that the constructor passes to the base class, which ties the two together.
 * When the view loads, the recording starts and the fields are filled; when the recording ends,
 * the closer is called on the main scheduler.
 */
#include "Application/OneShortcut/OneShortcutRecorderViewController.h"

#include <vector>

#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Views/View.h"
#include "Support/Rx/MainScheduler.h"

namespace velmar {

namespace {

using platform::Rect;
using platform::ui::NibLoader;
using platform::ui::TextField;

// The fields are 20 high and start at 116, 88, 64, 40 and 16, which leaves 8 between the prompt
// and the application and 4 between the others. The prompt gets no outlet, so its text stays
// fixed.
void buildOneShortcutRecorderViewControllerNib(NibLoader& nib) {
    auto root = nib.make<platform::ui::View>(Rect(0, 0, 420, 150));
    auto prompt = nib.make<TextField>(Rect(20, 116, 380, 20));
    prompt->setStringValue("Type the shortcut for this window");
    auto application = nib.make<TextField>(Rect(20, 88, 380, 20));
    application->setStringValue("Application");
    auto window = nib.make<TextField>(Rect(20, 64, 380, 20));
    window->setStringValue("Window");
    auto warning = nib.make<TextField>(Rect(20, 40, 380, 20));
    warning->setStringValue(OneShortcutRecorderViewController::currentShortcutWarningText);
    auto shortcut = nib.make<TextField>(Rect(20, 16, 380, 20));
    shortcut->setStringValue("");
    for (const auto& field :
         std::vector<std::shared_ptr<TextField>>{prompt, application, window, warning, shortcut}) {
        field->setBordered(false);
        field->setDrawsBackground(false);
        root->addSubview(field);
    }
    // The names must match those given to the outlets in the header.
    nib.connectOwner("view", root);
    nib.connectOwner("applicationTitleTextField", application);
    nib.connectOwner("windowNameTextField", window);
    nib.connectOwner("currentShortcutWarningTextField", warning);
    nib.connectOwner("currentShortcutTextField", shortcut);
}

// The lambda runs during static initialisation, so the nib is registered before a controller asks
// for it by name; the bool exists only to make it run.
[[maybe_unused]] const bool oneShortcutRecorderViewControllerNibRegistered = [] {
    platform::ui::Nib::registerNib(OneShortcutRecorderViewController::nibName,
                                   buildOneShortcutRecorderViewControllerNib);
    return true;
}();

}  // namespace

OneShortcutRecorderViewController::OneShortcutRecorderViewController(
    std::shared_ptr<OneShortcutRecorderViewModel> viewModel,
    std::shared_ptr<ClosesOneShortcutRecorder> closesOneShortcutRecorder,
    std::shared_ptr<logging::Logger> log)
    : ViewController(nibName),
      viewModel(std::move(viewModel)),
      closesOneShortcutRecorder_(std::move(closesOneShortcutRecorder)),
      log_(std::move(log)) {}

void OneShortcutRecorderViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    log_->debug("One shortcut recorder viewDidLoad().", "viewDidLoad()");
    // Also makes the view model read its current entry, so the fields below show the shortcut as
    // it was when the recording started.
    viewModel->startRecording();
    rx::DisposeBag bag;
    // The subscription ends up in a member of this controller, so a strong reference here would
    // keep the controller alive through itself. The logger is captured on its own and works
    // without the controller.
    std::weak_ptr<OneShortcutRecorderViewController> weakSelf = self<OneShortcutRecorderViewController>();
    auto log = log_;
    viewModel->complete()
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weakSelf, log](const rx::Unit&) {
            log->debug("One shortcut recorder complete.", "viewDidLoad()");
            if (auto self = weakSelf.lock()) {
                self->closesOneShortcutRecorder_->close();
            }
        })
        .disposed(bag);
    // An application without a name leaves the text set by the nib.
    if (const auto& processTitle = viewModel->processTitle()) {
        applicationTitleTextField->setStringValue(*processTitle);
    }
    windowNameTextField->setStringValue(viewModel->windowTitle());
    // The warning field does double duty: here it says that nothing can be bound, while below it
    // keeps its nib text as the label of the current shortcut.
    if (!viewModel->canBindShortcut()) {
        currentShortcutTextField->setHidden(true);
        currentShortcutWarningTextField->setHidden(false);
        currentShortcutWarningTextField->setStringValue(OneShortcutRecorderViewModel::cannotBindText);
    } else {
        const bool hasShortcut = viewModel->hasShortcut();
        currentShortcutTextField->setHidden(!hasShortcut);
        currentShortcutWarningTextField->setHidden(!hasShortcut);
        // There may be an entry but no text for it; the shortcut field is then visible and keeps
        // its nib text.
        if (auto shortcut = viewModel->currentShortcut()) {
            currentShortcutTextField->setStringValue(*shortcut);
        }
    }
    disposeBag_ = std::move(bag);
}

}  // namespace velmar
