/*
 * Builds the onboarding content from a layout registered in code and fills it when the view loads.
 * The layout supplies an empty header area and an empty tab view; viewDidLoad() puts the pages
 * into the tabs, hands this controller and the progress header to the permission listener, and
 * then fits the header into its area. After that, the listener can reach
 * showPermissionGrantedPage() through the page controller it was given.
 */
#include "Application/Onboarding/OnboardingViewController.h"

#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Views/LayoutConstraint.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using platform::Rect;
using namespace platform::ui;

namespace {

// Exists for the side effect of its initialiser: the layout is registered under nibName, the same
// name the constructor passes to ViewController.
[[maybe_unused]] const bool onboardingViewControllerNibRegistered = [] {
    Nib::registerNib(OnboardingViewController::nibName, [](NibLoader& nib) {
        auto root = nib.make<View>(Rect(0, 0, 640, 300));
        // The header spans x 20 to 220 and the tabs x 230 to 630, a gap of 10; both end at y 280.
        auto header = nib.make<View>(Rect(20, 152, 200, 128));
        auto tabs = nib.make<TabView>(Rect(230, 20, 400, 260));
        tabs->setTabViewType(TabViewType::noTabsNoBorder);
        root->addSubview(header);
        root->addSubview(tabs);
        nib.connectOwner("view", root);
        // This name and the next must match the strings given to the outlets in the class, or
        // those outlets stay unconnected.
        nib.connectOwner("progressViewContainer", header);
        nib.connectOwner("tabView", tabs);
    });
    return true;
}();

}  // namespace

OnboardingViewController::OnboardingViewController(
    std::shared_ptr<ProgressViewController> progressViewController,
    std::shared_ptr<PermissionViewControllerFactory> permissionViewControllerFactory,
    std::shared_ptr<PermissionGrantedViewControllerFactory> permissionGrantedViewControllerFactory,
    std::shared_ptr<PermissionPageCompletedListener> permissionPageCompletedListener)
    : ViewController(nibName),
      progressViewController(std::move(progressViewController)),
      permissionViewControllerFactory_(std::move(permissionViewControllerFactory)),
      permissionGrantedViewControllerFactory_(std::move(permissionGrantedViewControllerFactory)),
      permissionPageCompletedListener_(std::move(permissionPageCompletedListener)) {}

OnboardingViewController::OnboardingViewController(const Coder& coder) : ViewController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

void OnboardingViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (!permissionViewController_) {
        permissionViewController_ = permissionViewControllerFactory_->make();
    }
    permissionTabViewItem_ = TabViewItem::withViewController(permissionViewController_);
    tabView->addTabViewItem(permissionTabViewItem_);
    if (!permissionGrantedViewController_) {
        permissionGrantedViewController_ = std::make_shared<PermissionGrantedViewController>(
            permissionGrantedViewControllerFactory_->onboardingResultListener,
            permissionGrantedViewControllerFactory_->onboardingWindowMover);
    }
    permissionGrantedTabViewItem_ = TabViewItem::withViewController(permissionGrantedViewController_);
    tabView->addTabViewItem(permissionGrantedTabViewItem_);

    permissionPageCompletedListener_->onboardingPageController = self<OnboardingViewController>();
    permissionPageCompletedListener_->progressViewController = progressViewController;

    addChild(progressViewController);
    auto container = progressViewContainer.get();
    auto header = progressViewController->view();
    if (!header) {
        base::stopOnBrokenInvariant("the progress header has no view");
    }
    container->setSubviews({header});
    header->setFrame(container->bounds());
    // Turned off so that the frame just set is not translated into constraints that would compete
    // with the four edge constraints below.
    header->setTranslatesAutoresizingMaskIntoConstraints(false);
    for (auto attribute : {LayoutAttribute::top, LayoutAttribute::bottom, LayoutAttribute::leading,
                           LayoutAttribute::trailing}) {
        container->addConstraint(
            LayoutConstraint::make(container, attribute, LayoutRelation::equal, header, attribute, 1.0, 0.0));
    }
    // A low priority lets the progress view shrink or stretch vertically to the container's height
    // instead of forcing its own.
    progressViewController->progressView->setContentCompressionResistancePriority(
        100, LayoutOrientation::vertical);
    progressViewController->progressView->setContentHuggingPriority(100, LayoutOrientation::vertical);
}

void OnboardingViewController::showPermissionGrantedPage() {
    // The tab item exists only after viewDidLoad(), so the view must be loaded before this is
    // called.
    tabView->selectTabViewItem(permissionGrantedTabViewItem_);
}

void OnboardingViewController::mouseDown(const Event&) {
    // A view outside a window has no focus to move, so the click does nothing.
    if (auto window = view()->window()) {
        window->makeFirstResponder(self<OnboardingViewController>());
    }
}

}  // namespace velmar
