/*
 * Gives layers a soft shadow and, where needed, moves their contents into a clipped sublayer. A
 * layer that masks to its bounds would cut off its own shadow, so masking is turned off on the
 * layer and left to the sublayer. The overload with a corner radius sets a shadow path instead,
 * which cgPath converts from a Bezier path.
 */
#include "Application/Switcher/MixedList/View/LayerShadows.h"

#include <cmath>

namespace velmar {

using platform::ui::Layer;

namespace {

void styleShadow(Layer& layer, double radius) {
    layer.setMasksToBounds(false);
    layer.setShadowColor(platform::Color::black());
    layer.setShadowOffset({0, radius});
    // A blur radius has no direction, so the sign stays in the offset alone: -3 gives offset (0,
    // -3) and radius 3.
    layer.setShadowRadius(std::abs(radius));
    layer.setShadowOpacity(0.24);
}

}  // namespace

void applyShadow(Layer& layer, double radius) {
    styleShadow(layer, radius);
    if (layer.cornerRadius() != 0) {
        moveContentsIntoContentLayer(layer);
    }
}

void applyShadow(Layer& layer, double radius, double cornerRadius) {
    styleShadow(layer, radius);
    layer.setShadowPath(cgPath(platform::ui::BezierPath::roundedRect(layer.bounds(), cornerRadius, cornerRadius)));
}

void moveContentsIntoContentLayer(Layer& layer) {
    if (!layer.contents()) {
        return;
    }
    // The contents are copied here because the layer's own are cleared before the new sublayer
    // exists.
    auto contents = layer.contents();
    layer.setMasksToBounds(false);
    for (const auto& sublayer : layer.sublayers()) {
        // A sublayer's frame is in this layer's coordinates, so equality with the bounds means
        // that it covers the layer exactly. If it has a shadow too, its contents are moved in the
        // same way.
        if (sublayer->frame() == layer.bounds()) {
            sublayer->setCornerRadius(layer.cornerRadius());
            if (sublayer->shadowOpacity() != 0) {
                moveContentsIntoContentLayer(*sublayer);
            }
        }
    }
    layer.setContents(std::nullopt);
    // Looking at the first sublayer is enough to find an earlier content layer, as long as nothing
    // was inserted below it.
    if (!layer.sublayers().empty() && layer.sublayers().front()->name() == contentLayerName) {
        layer.sublayers().front()->removeFromSuperlayer();
    }
    auto contentLayer = Layer::make();
    contentLayer->setName(std::string(contentLayerName));
    contentLayer->setContents(contents);
    contentLayer->setFrame(layer.bounds());
    contentLayer->setCornerRadius(layer.cornerRadius());
    contentLayer->setMasksToBounds(true);
    layer.insertSublayer(contentLayer, 0);
}

platform::ui::Path cgPath(const platform::ui::BezierPath& path) {
    using Type = platform::ui::PathElement::Type;
    platform::ui::Path result;
    // Starts as true so that an empty path, or one made only of moves, gets no closing element.
    bool closed = true;
    for (const auto& element : path.elements()) {
        switch (element.type) {
            case Type::moveTo:
                result.moveTo(element.points.at(0));
                break;
            case Type::lineTo:
                result.addLineTo(element.points.at(0));
                closed = false;
                break;
            case Type::curveTo:
                result.addCurveTo(element.points.at(0), element.points.at(1), element.points.at(2));
                closed = false;
                break;
            case Type::closePath:
                result.closeSubpath();
                closed = true;
                break;
        }
    }
    if (!closed) {
        result.closeSubpath();
    }
    return result;
}

}  // namespace velmar
