/*
 * Checks nib loading from registration through connected outlets to the process stops for bad
 * names. A page class counts its callbacks, and the fixture registers a small interface for it,
 * which most tests reach by asking the page for its view. Tests needing another interface register
 * their own and remove it at the end, because the table is shared by the whole process. The
 * stopping cases are death tests, whose statement runs in a child process, so registrations have
 * to come before it.
 */
#include "Platform/UI/Resources/Nib.h"

#include <gtest/gtest.h>

#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Resources/ClassRegistry.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/ViewController.h"

namespace platform::ui {
namespace {

class AboutPage : public ViewController {
public:
    AboutPage() : ViewController("AboutPage") {
        // Registering the action by name is what lets connectAction accept this page as a target.
        addAction("librariesPressed:", [this](const std::shared_ptr<Object>&) { ++librariesPresses; });
    }
    explicit AboutPage(const Coder&) { base::stopOnBrokenInvariant("init(coder:) has not been implemented"); }

    void viewDidLoad() override {
        ++loads;
        // Read here to record the order: the text is available only if the outlet was connected
        // before this call.
        nameWhenLoaded = applicationNameTextField->stringValue();
    }
    void awakeFromNib() override { ++awakenings; }

    Outlet<TextField> applicationNameTextField{this, "applicationNameTextField"};
    Outlet<Button> feedbackButton{this, "feedbackButton"};
    int loads = 0;
    int awakenings = 0;
    int librariesPresses = 0;
    std::string nameWhenLoaded;
};

class NibTest : public ::testing::Test {
protected:
    NibTest() {
        Nib::registerNib("AboutPage", [](NibLoader& nib) {
            auto root = nib.make<View>(Rect(0, 0, 300, 200));
            auto name = nib.make<TextField>(Rect(20, 150, 260, 24));
            name->setStringValue("Velmar");
            name->setFont(Font::boldSystemFont(16));
            // This button gets an action but no outlet, so feedbackButton stays unconnected for
            // the test that relies on it.
            auto libraries = nib.make<Button>(Rect(20, 20, 100, 32));
            root->addSubview(name);
            root->addSubview(libraries);
            nib.connectOwner("view", root);
            nib.connectOwner("applicationNameTextField", name);
            nib.connectAction(libraries, "librariesPressed:", nib.owner());
        });
    }
    ~NibTest() override { Nib::unregisterNib("AboutPage"); }
};

TEST_F(NibTest, TheBuilderMakesTheTreeAndConnectsOutletsAndActionsBeforeViewDidLoad) {
    auto page = std::make_shared<AboutPage>();
    // Asking for the view triggers the load; constructing the page does not.
    auto root = page->view();
    EXPECT_EQ(page->loads, 1);
    // The builder did not make the page, so this one awakening comes from the separate owner step
    // in Nib::load.
    EXPECT_EQ(page->awakenings, 1);
    EXPECT_EQ(page->nameWhenLoaded, "Velmar");
    EXPECT_EQ(page->applicationNameTextField->font(), Font::boldSystemFont(16));
    EXPECT_EQ(page->applicationNameTextField->superview(), root);

    // Index 1 is the libraries button, because the name field was added to the root first.
    auto button = std::dynamic_pointer_cast<Button>(root->subviews()[1]);
    button->performClick();
    EXPECT_EQ(page->librariesPresses, 1);
}

TEST_F(NibTest, AnOutletLeftUnconnectedStopsTheProcessWhenUsed) {
    auto page = std::make_shared<AboutPage>();
    page->view();
    // Testing an unconnected outlet for a value is allowed; only going through it stops the
    // process.
    EXPECT_FALSE(page->feedbackButton);
    EXPECT_DEATH(page->feedbackButton->setHidden(true),
                 "Unexpectedly found nil.*feedbackButton of AboutPage");
}

TEST_F(NibTest, ANibNamingAnOutletTheClassLacksStopsTheProcess) {
    Nib::registerNib("Broken", [](NibLoader& nib) {
        nib.connectOwner("view", nib.make<View>());
        // The view connects normally, so the stop comes from this outlet name, which the page
        // never declares.
        nib.connectOwner("copyrightTextField", nib.make<TextField>());
    });
    auto page = std::make_shared<AboutPage>();
    EXPECT_DEATH(Nib::load("Broken", std::nullopt, page),
                 "not key value coding-compliant for the key copyrightTextField");
    Nib::unregisterNib("Broken");
}

TEST_F(NibTest, AMissingNibStopsTheProcess) {
    EXPECT_DEATH(Nib::load("NoSuchNib", std::nullopt, nullptr), "Could not load the nib named \"NoSuchNib\"");
}

TEST_F(NibTest, AClassMadeInCodeStopsTheProcessWhenAnInterfaceFileMakesIt) {
    // The registry offers no removal, so this entry remains for later tests in the same process.
    ClassRegistry::registerClass<AboutPage>("AboutPage");
    Nib::registerNib("NamesAboutPage", [](NibLoader& nib) { nib.instantiate("AboutPage"); });
    // No owner is needed, since the decoding constructor stops the process before the builder
    // returns.
    EXPECT_DEATH(Nib::load("NamesAboutPage", std::nullopt, nullptr),
                 "init\\(coder:\\) has not been implemented");
    Nib::unregisterNib("NamesAboutPage");
}

TEST_F(NibTest, InterfaceFileClassesAreMadeByNameWithTheirOutletsConnected) {
    class Header : public View {
    public:
        explicit Header(const Coder& coder) : View(coder) {}
        Outlet<TextField> processNameTextField{this, "processNameTextField"};
    };
    // The registered name is just a lookup key and need not match the C++ class name, here Header.
    ClassRegistry::registerClass<Header>("WindowSwitcherCollectionViewSectionHeader");
    Nib::registerNib("Header", [](NibLoader& nib) {
        auto header =
            std::dynamic_pointer_cast<View>(nib.instantiate("WindowSwitcherCollectionViewSectionHeader"));
        // Made with make(), so the field is not top-level and loadTopLevel() has only the header
        // to consider.
        auto name = nib.make<TextField>();
        header->addSubview(name);  // the outlet is weak: the view tree keeps the field
        nib.connect(header, "processNameTextField", name);
    });
    auto header = Nib::loadTopLevel<Header>("Header");
    // The loader is gone by now, so this also shows that the header's view tree keeps the field
    // alive.
    EXPECT_TRUE(header->processNameTextField);
    // Names match as a whole: "Header" being registered does not help "Header2".
    EXPECT_DEATH(Nib::load("Header2", std::nullopt, nullptr), "Could not load");
    Nib::unregisterNib("Header");
}

}  // namespace
}  // namespace platform::ui
