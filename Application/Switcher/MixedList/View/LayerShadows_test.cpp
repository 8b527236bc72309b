/*
 * Checks the shadow values, the moving of contents into the content layer, the shadow path and the
 * closing of converted paths. The layer tests start from layerWithContents and differ mainly in
 * corner radius, since that decides whether contents move.
 */
#include "Application/Switcher/MixedList/View/LayerShadows.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

using platform::Rect;
using platform::ui::Layer;

// The frame starts at (10, 10), so frame and bounds differ and a content layer placed by the frame
// would be noticed.
std::shared_ptr<Layer> layerWithContents(double cornerRadius) {
    auto layer = Layer::make();
    layer->setFrame(Rect(10, 10, 100, 50));
    layer->setCornerRadius(cornerRadius);
    layer->setContents(platform::Bitmap(4, 4, 0xFFFF0000u));
    return layer;
}

TEST(LayerShadowTest, AShadowOfARoundedLayerMovesItsContentsIntoOneClippedContentLayer) {
    auto layer = layerWithContents(5);
    applyShadow(*layer, 10);
    EXPECT_EQ(layer->shadowOpacity(), 0.24);
    EXPECT_EQ(layer->shadowOffset(), (platform::Size{0, 10}));
    EXPECT_EQ(layer->shadowRadius(), 10);
    EXPECT_FALSE(layer->contents().has_value());
    ASSERT_EQ(layer->sublayers().size(), 1u);
    auto content = layer->sublayers().front();
    EXPECT_EQ(content->name(), contentLayerName);
    EXPECT_EQ(content->frame(), layer->bounds());
    EXPECT_EQ(content->cornerRadius(), 5);
    EXPECT_TRUE(content->masksToBounds());
    EXPECT_TRUE(content->contents().has_value());

    // The contents are already gone from the layer, so this call returns early and leaves the
    // content layer in place.
    applyShadow(*layer, 10);
    EXPECT_EQ(layer->sublayers().size(), 1u) << "no second content layer without new contents";
    // The new bitmap is 2 pixels wide against 4 before, which tells the replacement from the old
    // content layer.
    layer->setContents(platform::Bitmap(2, 2));
    applyShadow(*layer, 10);
    ASSERT_EQ(layer->sublayers().size(), 1u) << "the old content layer is replaced";
    EXPECT_EQ(layer->sublayers().front()->contents()->pixelsWide(), 2);
}

TEST(LayerShadowTest, ASquareLayerKeepsItsContentsAndANegativeRadiusShadowsUpwards) {
    auto layer = layerWithContents(0);
    // A corner radius of 0 skips the move, so the bitmap stays on the layer itself.
    applyShadow(*layer, -3);
    EXPECT_TRUE(layer->contents().has_value());
    EXPECT_TRUE(layer->sublayers().empty());
    EXPECT_EQ(layer->shadowOffset(), (platform::Size{0, -3}));
    EXPECT_EQ(layer->shadowRadius(), 3);
}

TEST(LayerShadowTest, AShadowPathFollowsTheRoundedBoundsAndLeavesTheContents) {
    auto layer = layerWithContents(2);
    // The third argument selects the overload with a shadow path, which leaves the contents alone
    // even on a rounded layer.
    applyShadow(*layer, 2, 2);
    ASSERT_TRUE(layer->shadowPath().has_value());
    EXPECT_EQ(layer->shadowPath()->boundingBox(), layer->bounds());
    EXPECT_TRUE(layer->contents().has_value());
}

TEST(LayerShadowTest, PathsAreClosedAtTheEndAndAnEmptyPathStaysEmpty) {
    EXPECT_TRUE(cgPath(platform::ui::BezierPath()).isEmpty());
    platform::ui::BezierPath open;
    open.moveTo({0, 0});
    open.lineTo({10, 0});
    auto elements = cgPath(open).elements();
    // The move and the line are followed by the closing element that cgPath adds.
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements.back().type, platform::ui::PathElement::Type::closePath);
    platform::ui::BezierPath moves;
    moves.moveTo({0, 0});
    // Nothing was drawn after the move, so no closing element follows it.
    EXPECT_EQ(cgPath(moves).elements().size(), 1u);
}

}  // namespace
}  // namespace velmar
