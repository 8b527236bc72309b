/*
 * Exercises small views on their own, without opening a switcher window. The scroller and scroll
 * view are checked by geometry and recorded drawing, the drill-down bar by the identity of the
 * object handed out, and the field editor by its refusal to give up focus. The last test builds a
 * nib in code, loads it by name and checks that the objects come back with their types and
 * connected outlets.
 */
#include <gtest/gtest.h>

#include "Application/Switcher/MixedList/View/DrillDown/DrillDownInfoBarViewController.h"
#include "Application/Switcher/MixedList/View/PanelScrollView.h"
#include "Application/Switcher/MixedList/View/PanelScroller.h"
#include "Application/Switcher/MixedList/View/WindowImageCollectionViewItem.h"
#include "Application/Switcher/MixedList/View/WindowImageCollectionViewProcessIcon.h"
#include "Application/Switcher/MixedList/View/WindowSwitcherCollectionViewItem.h"
#include "Application/Switcher/MixedList/View/WindowSwitcherCollectionViewSectionHeader.h"
#include "Application/Switcher/MixedList/View/WindowSwitcherWindowTextView.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Views/ClipView.h"

namespace velmar {
namespace {

using platform::Rect;
using namespace platform::ui;

TEST(PanelScrollerTest, IsFourPointsWideAndDrawsOnlyItsTranslucentBlackKnob) {
    PanelScroller scroller(Rect(0, 0, 4, 200));
    for (auto size : {ControlSize::regular, ControlSize::small, ControlSize::mini}) {
        for (auto style : {ScrollerStyle::legacy, ScrollerStyle::overlay}) {
            EXPECT_EQ(scroller.scrollerWidth(size, style), 4.0);
        }
    }
    scroller.setKnobProportion(0.25);
    // Only the knob's rectangle may be recorded: a second command, such as a slot behind it, would
    // fail the size check.
    auto drawing = scroller.recordDrawing();
    ASSERT_EQ(drawing.size(), 1u);
    EXPECT_EQ(drawing[0].kind, DrawingCommand::Kind::fillRect);
    EXPECT_EQ(drawing[0].rect, scroller.rectForPart(ScrollerPart::knob));
    EXPECT_EQ(drawing[0].color, platform::Color::black().withAlphaComponent(0.3));
}

TEST(PanelScrollViewTest, TheContentViewCoversTheWholeScrollViewAfterTiling) {
    auto scrollView = std::make_shared<PanelScrollView>(Rect(0, 0, 300, 200));
    scrollView->setHasVerticalScroller(true);
    // The document is 1000 points high in a 200-point view, so there is something to scroll; the
    // content view must still give up no width to the scroller.
    scrollView->setDocumentView(std::make_shared<View>(Rect(0, 0, 300, 1000)));
    scrollView->tile();
    EXPECT_EQ(scrollView->contentView()->frame(), scrollView->bounds());
}

TEST(DrillDownBarTest, TheDataSourceMakesOneBarAndHandsItOutAgain) {
    DrillDownInfoBarDataSource source(nullptr);
    auto bar = source.get();
    EXPECT_EQ(source.get(), bar);
    EXPECT_NE(bar->view(), nullptr);
    EXPECT_TRUE(bar->processImageLayer);
}

TEST(SwitcherFieldEditorTest, KeepsTheFocusOnceItHasIt) {
    WindowSwitcherWindowTextView editor;
    EXPECT_FALSE(editor.resignFirstResponder());
}

TEST(NibOnlyViewsTest, AnInterfaceFileNamingThemGetsWorkingObjectsWithItsOutlets) {
    // Objects from instantiate() are expected in the loaded list in call order; those from make()
    // are not, which is why five come back rather than eight.
    Nib::registerNib("OldSwitcherCells", [](NibLoader& nib) {
        auto item = std::dynamic_pointer_cast<WindowSwitcherCollectionViewItem>(
            nib.instantiate("WindowSwitcherCollectionViewItem"));
        // titleTextField is a strong outlet, so the item keeps this field although no view
        // contains it; the header's outlet is later joined to the same field.
        auto title = nib.make<TextField>(Rect(0, 0, 100, 20));
        nib.connect(item, "titleTextField", title);
        nib.connect(item, "view", nib.make<View>(Rect(0, 0, 100, 40)));
        auto header = nib.instantiate("WindowSwitcherCollectionViewSectionHeader");
        nib.connect(header, "processNameTextField", title);
        auto icon = std::dynamic_pointer_cast<View>(nib.instantiate("WindowImageCollectionViewProcessIcon"));
        auto iconImage = nib.make<ImageView>(Rect(0, 0, 16, 16));
        // Added as a subview so that the icon view owns it; iconImageView is not declared as a
        // strong outlet.
        icon->addSubview(iconImage);
        nib.connect(icon, "iconImageView", iconImage);
        nib.instantiate("WindowImageCollectionViewItem");
        nib.instantiate("WindowImageCollectionViewProcessBox");
    });
    auto objects = Nib::load("OldSwitcherCells", std::nullopt, nullptr);
    // Done before the first ASSERT, which would leave the test on failure and keep the name
    // registered for later tests.
    Nib::unregisterNib("OldSwitcherCells");
    ASSERT_EQ(objects.size(), 5u);
    auto item = std::dynamic_pointer_cast<WindowSwitcherCollectionViewItem>(objects[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->titleTextField);
    auto header = std::dynamic_pointer_cast<WindowSwitcherCollectionViewSectionHeader>(objects[1]);
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->processNameTextField);
    EXPECT_TRUE(header->recordDrawing().empty()) << "it draws what a plain view draws";
    EXPECT_TRUE(std::dynamic_pointer_cast<WindowImageCollectionViewProcessIcon>(objects[2])->iconImageView);
    auto imageItem = std::dynamic_pointer_cast<WindowImageCollectionViewItem>(objects[3]);
    ASSERT_NE(imageItem, nullptr);
    EXPECT_FALSE(imageItem->windowID.has_value());
}

}  // namespace
}  // namespace velmar
