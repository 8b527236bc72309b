/*
 * Checks which lifecycle calls a controller gets, and in what order, as its view loads and as it
 * enters or leaves a shown window. The controllers of a test append to one shared log, which the
 * test compares as a whole, so an extra or missing call fails as well as a misplaced one. The
 * fixture registers the nib the pages load from and removes it on teardown. Tests that care only
 * about a later transition clear the log once their setup is done.
 */
#include "Platform/UI/Windows/ViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Views/TabViewItem.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using Log = std::vector<std::string>;

// Records its lifecycle calls as "<name>.<call>".
class RecordingController : public ViewController {
public:
    // The default nib is the one the fixture registers; the last test passes another name to load
    // a nib without a view.
    RecordingController(std::string name, std::shared_ptr<Log> log, std::string nib = "RecordingPage")
        : ViewController(std::move(nib)), name_(std::move(name)), log_(std::move(log)) {}

    void viewDidLoad() override { record("viewDidLoad"); }
    void viewWillAppear() override { record("viewWillAppear"); }
    void viewDidAppear() override { record("viewDidAppear"); }
    void viewWillDisappear() override { record("viewWillDisappear"); }
    void viewDidDisappear() override { record("viewDidDisappear"); }

private:
    // The name prefix keeps controllers apart in the common log, so their relative order can be
    // checked too.
    void record(const char* call) { log_->push_back(name_ + "." + call); }
    std::string name_;
    std::shared_ptr<Log> log_;
};

class ViewControllerLifecycleTest : public UIKitTest {
protected:
    ViewControllerLifecycleTest() {
        // The builder captures the fixture, so the destructor must unregister it before the
        // fixture is gone.
        Nib::registerNib("RecordingPage", [this](NibLoader& nib) {
            ++nibLoads;
            // Connecting the owner's "view" outlet is what gives the controller its view; the 200
            // by 100 size is checked by the tests below.
            nib.connectOwner("view", nib.make<View>(Rect(0, 0, 200, 100)));
        });
    }
    ~ViewControllerLifecycleTest() override { Nib::unregisterNib("RecordingPage"); }

    std::shared_ptr<RecordingController> controller(const std::string& name) {
        return std::make_shared<RecordingController>(name, log);
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    int nibLoads = 0;
};

TEST_F(ViewControllerLifecycleTest, LoadsItsViewLazilyFromItsNibOnce) {
    auto page = controller("page");
    EXPECT_FALSE(page->isViewLoaded());
    EXPECT_EQ(nibLoads, 0);

    // The first call loads; the second must hand back the same object, leaving nibLoads at 1.
    auto view = page->view();
    EXPECT_EQ(page->view(), view);
    EXPECT_EQ(nibLoads, 1);
    EXPECT_EQ(view->frame(), Rect(0, 0, 200, 100));
    EXPECT_EQ(view->viewController(), page);
    EXPECT_THAT(*log, ElementsAre("page.viewDidLoad"));
}

TEST_F(ViewControllerLifecycleTest, AppearsWithItsWindowAndDisappearsWhenTheWindowCloses) {
    auto page = controller("page");
    auto window = Window::withContentViewController(page);
    EXPECT_THAT(*log, ElementsAre("page.viewDidLoad"));  // the window loads the view, nothing appears yet
    // The content takes the nib view's size, and the title bar adds to the height alone.
    EXPECT_EQ(window->frame().size, Size(200, 100 + Window::titleBarHeight));

    window->makeKeyAndOrderFront();
    window->setAlphaValue(0);  // transparent is still on screen
    window->close();
    window->close();  // a second close changes nothing

    EXPECT_THAT(*log, ElementsAre("page.viewDidLoad", "page.viewWillAppear", "page.viewDidAppear",
                                  "page.viewWillDisappear", "page.viewDidDisappear"));
    EXPECT_FALSE(page->isAppeared());
}

TEST_F(ViewControllerLifecycleTest, ChildViewsAppearAfterTheirParentAndWhenAddedToAShownWindow) {
    auto parent = controller("parent");
    auto child = controller("child");
    parent->addChild(child);
    parent->view()->addSubview(child->view());
    auto window = Window::withContentViewController(parent);
    // Both views were loaded above, so this drops their viewDidLoad entries.
    log->clear();

    window->orderFront();
    auto late = controller("late");
    // Loading before the insertion puts viewDidLoad ahead of the appearance calls.
    late->view();
    parent->view()->addSubview(late->view());
    late->view()->removeFromSuperview();

    // Both "will" calls come before either "did" call, because the window becomes visible between
    // two passes over the controllers.
    EXPECT_THAT(*log, ElementsAre("parent.viewWillAppear", "child.viewWillAppear", "parent.viewDidAppear",
                                  "child.viewDidAppear", "late.viewDidLoad", "late.viewWillAppear",
                                  "late.viewDidAppear", "late.viewWillDisappear", "late.viewDidDisappear"));
    EXPECT_EQ(child->parent(), parent);
}

TEST_F(ViewControllerLifecycleTest, SelectingATabDisappearsTheOldPageAndAppearsTheNewOne) {
    auto first = controller("first");
    auto second = controller("second");
    auto window = std::make_shared<Window>(Rect(0, 0, 300, 200), style::titled);
    auto tabs = std::make_shared<TabView>(Rect(0, 0, 300, 200));
    window->contentView()->addSubview(tabs);
    auto firstItem = TabViewItem::withViewController(first);
    auto secondItem = TabViewItem::withViewController(second);
    tabs->addTabViewItem(firstItem);
    tabs->addTabViewItem(secondItem);
    EXPECT_EQ(tabs->selectedTabViewItem(), firstItem);  // the first page added is selected
    window->orderFront();
    log->clear();

    tabs->selectTabViewItem(secondItem);
    tabs->selectTabViewItem(secondItem);  // already selected: nothing

    // The new page loads before the old one is told anything, since its view must exist for the
    // swap.
    EXPECT_THAT(*log, ElementsAre("second.viewDidLoad", "first.viewWillDisappear", "second.viewWillAppear",
                                  "first.viewDidDisappear", "second.viewDidAppear"));
    // Only the selected page's view stays in the tree, resized to the tab view's content area.
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(second->view()->superview(), tabs);
    EXPECT_EQ(second->view()->frame(), tabs->contentRect());
}

TEST_F(ViewControllerLifecycleTest, SelectingATabOfAHiddenWindowSendsNoAppearance) {
    auto first = controller("first");
    auto second = controller("second");
    // This tab view is never put in a window, so its pages cannot appear.
    auto tabs = std::make_shared<TabView>(Rect(0, 0, 300, 200));
    tabs->addTabViewItem(TabViewItem::withViewController(first));
    auto secondItem = TabViewItem::withViewController(second);
    tabs->addTabViewItem(secondItem);
    log->clear();

    tabs->selectTabViewItem(secondItem);

    // Selection still loads the page, as its view is needed whether or not it is shown.
    EXPECT_THAT(*log, ElementsAre("second.viewDidLoad"));
}

TEST_F(ViewControllerLifecycleTest, ANibThatSetsNoViewStopsTheProcess) {
    Nib::registerNib("EmptyPage", [](NibLoader&) {});
    auto page = std::make_shared<RecordingController>("page", log, "EmptyPage");
    // The death test runs the statement in a child process and matches its error output, so this
    // process goes on to unregister the nib.
    EXPECT_DEATH(page->view(), "loaded the \"EmptyPage\" nib but no view was set");
    Nib::unregisterNib("EmptyPage");
}

}  // namespace
}  // namespace platform::ui
