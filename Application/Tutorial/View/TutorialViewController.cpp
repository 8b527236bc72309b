/*
 * Swaps stage views inside a fixed frame as the view model's stage changes. viewDidLoad subscribes
 * to the stage and to the button's hidden state, and only then feeds button presses into the view
 * model. Each new stage is turned into a controller by the getter and handed to bind, which
 * replaces the view on show.
 */
#include "Application/Tutorial/View/TutorialViewController.h"

#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Views/Layer.h"
#include "Platform/UI/Views/LayoutConstraint.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

[[maybe_unused]] const bool tutorialViewControllerNibRegistered = [] {
    Nib::registerNib(TutorialViewController::nibName, [](NibLoader& nib) {
        auto root = nib.make<View>(Rect(0, 0, 480, 320));
        root->setWantsLayer(true);
        // The frame ends at x = 470 and y = 310 in the 480 by 320 root, leaving a margin of 10 at
        // the left, right and top. Its 460 by 254 size equals that of the lesson and end pages.
        auto frame = nib.make<View>(Rect(10, 56, 460, 254));
        auto abandon = Button::pushButton("Skip Tutorial", Rect(340, 14, 120, 30));
        root->addSubview(frame);
        root->addSubview(abandon);
        nib.connectOwner("view", root);
        nib.connectOwner("bindableContentViewContainer", frame);
        nib.connectOwner("abandonTutorialButton", abandon);
    });
    return true;
}();

}  // namespace

TutorialViewController::TutorialViewController(
    std::shared_ptr<TutorialViewModelFactory> tutorialViewModelFactory,
    std::shared_ptr<GetsViewControllerForStage> getsViewControllerForStage)
    : ViewController(nibName),
      tutorialViewModel(tutorialViewModelFactory->create()),
      getsViewControllerForStage(std::move(getsViewControllerForStage)) {}

TutorialViewController::TutorialViewController(const Coder& coder) : ViewController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

void TutorialViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    rx::DisposeBag bag;
    std::weak_ptr<TutorialViewController> weak = self<TutorialViewController>();
    // Copied so that the callback can hold the getter itself without a strong pointer to this
    // controller.
    auto getter = getsViewControllerForStage;
    tutorialViewModel->stage()
        .drive([weak, getter](const TutorialStageRef& stage) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // A stage without a view leaves the current one in place.
            if (auto child = getter->getView(stage)) {
                self->bind(child);
            }
        })
        .disposed(bag);
    // Weak for the same reason as the controller above: the subscription must not own what it
    // updates.
    std::weak_ptr<Button> button = abandonTutorialButton.get();
    tutorialViewModel->abandonTutorialButtonHidden()
        .drive([button](bool hidden) {
            if (auto abandon = button.lock()) {
                abandon->setHidden(hidden);
            }
        })
        .disposed(bag);
    // The stage stream is subscribed above, so the presses reach it.
    tutorialViewModel->abandonSubject.onNext(abandonTutorialButton->rxTap());
    // Keeps both subscriptions alive after this method returns; without it the bag would end them
    // here.
    disposeBag_.emplace(std::move(bag));
    if (auto layer = view()->layer()) {
        layer->setBackgroundColor(platform::Color::white());
        layer->setCornerRadius(2.0);
    }
}

void TutorialViewController::bind(const std::shared_ptr<ViewController>& childViewController) {
    addChild(childViewController);
    auto container = bindableContentViewContainer.get();
    auto child = childViewController->view();
    // Replaces the whole list, so the previous stage's view leaves the frame.
    container->setSubviews({child});
    // Takes the bounds, not the frame: the child is placed in the container's own coordinates,
    // without the container's 10, 56 offset.
    child->setFrame(container->bounds());
    // Constraints derived from the autoresizing mask could conflict with the four edge pins added
    // next.
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    for (auto attribute :
         {LayoutAttribute::top, LayoutAttribute::bottom, LayoutAttribute::left, LayoutAttribute::right}) {
        container->addConstraint(
            LayoutConstraint::make(container, attribute, LayoutRelation::equal, child, attribute, 1.0, 0.0));
    }
}

}  // namespace velmar
