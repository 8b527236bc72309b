/*
 * Declares the controller that joins the onboarding's header, its two pages and the listener for
 * the permission step. The constructor only stores its collaborators; the pages and their tab
 * items come into being in viewDidLoad(), so their accessors return null pointers before it. The
 * class is itself the page controller that the listener is given, which lets the page be changed
 * through that small interface.
 */
#pragma once

#include <memory>

#include "Application/Onboarding/OnboardingPageController.h"
#include "Application/Onboarding/PermissionGrantedViewController.h"
#include "Application/Onboarding/PermissionPageCompletedListener.h"
#include "Application/Onboarding/PermissionViewController.h"
#include "Application/Onboarding/ProgressViewController.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Views/TabViewItem.h"
#include "Platform/UI/Windows/ViewController.h"

namespace velmar {

// The onboarding window's content: the progress header above two pages held as tabs, the
// permission page first (shown when the window opens) and the permission-granted page. Pages
// change only through showPermissionGrantedPage(). A click on the background takes the keyboard
// focus from whichever control had it.
class OnboardingViewController final : public platform::ui::ViewController, public OnboardingPageController {
public:
    static constexpr const char* nibName = "OnboardingViewController";

    OnboardingViewController(
        std::shared_ptr<ProgressViewController> progressViewController,
        std::shared_ptr<PermissionViewControllerFactory> permissionViewControllerFactory,
        std::shared_ptr<PermissionGrantedViewControllerFactory> permissionGrantedViewControllerFactory,
        std::shared_ptr<PermissionPageCompletedListener> permissionPageCompletedListener);
    // Made only in code.
    explicit OnboardingViewController(const platform::ui::Coder& coder);

    void viewDidLoad() override;
    void showPermissionGrantedPage() override;

    // Needed by mouseDown(), which asks the window to make this controller first responder; a
    // responder that declines would not receive the focus.
    bool acceptsFirstResponder() const override { return true; }
    void mouseDown(const platform::ui::Event& event) override;

    // Kept so the same header is embedded in the window and handed to the permission listener.
    const std::shared_ptr<ProgressViewController> progressViewController;
    // Outlets are bound by these strings when the layout loads, so they are usable from
    // viewDidLoad() on, not in the constructor.
    platform::ui::Outlet<platform::ui::TabView> tabView{this, "tabView"};
    platform::ui::Outlet<platform::ui::View> progressViewContainer{this, "progressViewContainer"};

    const std::shared_ptr<PermissionViewController>& permissionViewController() const {
        return permissionViewController_;
    }
    const std::shared_ptr<PermissionGrantedViewController>& permissionGrantedViewController() const {
        return permissionGrantedViewController_;
    }
    const std::shared_ptr<platform::ui::TabViewItem>& permissionTabViewItem() const {
        return permissionTabViewItem_;
    }
    const std::shared_ptr<platform::ui::TabViewItem>& permissionGrantedTabViewItem() const {
        return permissionGrantedTabViewItem_;
    }

private:
    // This factory is asked to make its page; the next one only supplies the listener and mover
    // from which viewDidLoad() constructs the page itself.
    std::shared_ptr<PermissionViewControllerFactory> permissionViewControllerFactory_;
    std::shared_ptr<PermissionGrantedViewControllerFactory> permissionGrantedViewControllerFactory_;
    std::shared_ptr<PermissionPageCompletedListener> permissionPageCompletedListener_;
    std::shared_ptr<PermissionViewController> permissionViewController_;
    std::shared_ptr<PermissionGrantedViewController> permissionGrantedViewController_;
    std::shared_ptr<platform::ui::TabViewItem> permissionTabViewItem_;
    // Kept as a member because showPermissionGrantedPage() selects by item, not by index.
    std::shared_ptr<platform::ui::TabViewItem> permissionGrantedTabViewItem_;
};

}  // namespace velmar
