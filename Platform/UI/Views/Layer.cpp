/*
 * Maintains the layer tree, describes a layer as text and works out where its contents go. A
 * parent owns its sublayers through shared pointers and a child refers back weakly, so the two do
 * not keep each other alive. Adding is insertion at the end, and insertion detaches the layer from
 * its old parent first.
 */
#include "Platform/UI/Views/Layer.h"

#include <algorithm>

#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    displayMayHaveChanged();
    insertSublayer(layer, sublayers_.size());
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
    displayMayHaveChanged();
    if (!layer || layer.get() == this) {
        return;
    }
    layer->removeFromSuperlayer();
    // Clamped after detaching, because taking the layer out of this same parent shortens the list.
    // Re-adding one of three sublayers arrives with index 3 and goes in at 2, the new end.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    // weak_from_this() is empty unless a shared pointer owns this layer, as make() arranges; with
    // an empty link the child could not find its parent to detach from it.
    layer->superlayer_ = weak_from_this();
}

void Layer::removeFromSuperlayer() {
    displayMayHaveChanged();
    auto parent = superlayer_.lock();
    superlayer_.reset();
    if (!parent) {
        return;
    }
    auto& siblings = parent->sublayers_;
    // The list may hold the last shared pointer to this layer, so no member may be used after the
    // erase.
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(),
                       [this](const std::shared_ptr<Layer>& layer) { return layer.get() == this; }),
        siblings.end());
}

// Looks at direct sublayers only, not further down the tree.
std::shared_ptr<Layer> Layer::sublayerNamed(std::string_view name) const {
    for (const auto& layer : sublayers_) {
        if (layer->name() == name) {
            return layer;
        }
    }
    return nullptr;
}

std::string Layer::description() const {
    std::string text = "<Layer";
    if (!name_.empty()) {
        text += " " + name_;
    }
    text += " frame=" + describe(frame_);
    if (backgroundColor_) {
        text += " background=" + backgroundColor_->description();
    }
    if (cornerRadius_ != 0) {
        text += " cornerRadius=" + std::to_string(cornerRadius_);
    }
    if (contents_) {
        text += " contents=" + contents_->description();
    }
    return text + ">";
}

Rect contentsRect(ContentsGravity gravity, Rect bounds, Size size) {
    double w = size.width, h = size.height;
    double bx = bounds.minX(), by = bounds.minY(), bw = bounds.width(), bh = bounds.height();
    // The factors share out the free space: 0 is the minimum edge, 0.5 the middle, 1 the maximum
    // edge. Contents 60 wide in bounds 100 wide from x = 0 start at 40 for factor 1. Contents 140
    // wide centred there start at -20 and overflow both sides.
    auto at = [&](double fx, double fy) { return Rect(bx + (bw - w) * fx, by + (bh - h) * fy, w, h); };
    switch (gravity) {
        case ContentsGravity::resize:
            return bounds;
        case ContentsGravity::resizeAspect:
        case ContentsGravity::resizeAspectFill: {
            // Avoids dividing by zero below; empty contents become an empty rectangle at the
            // centre.
            if (w <= 0 || h <= 0) {
                return Rect(bounds.midX(), bounds.midY(), 0, 0);
            }
            // For contents 200 by 100 in bounds 100 by 100 the ratios are 0.5 and 1. Fitting takes
            // 0.5 and gives 100 by 50; filling takes 1 and keeps 200 by 100. The lambda captures w
            // and h by reference, so it places the scaled size.
            double scale = gravity == ContentsGravity::resizeAspect ? std::min(bw / w, bh / h)
                                                                    : std::max(bw / w, bh / h);
            w *= scale;
            h *= scale;
            return at(0.5, 0.5);
        }
        case ContentsGravity::center:
            return at(0.5, 0.5);
        case ContentsGravity::top:
            return at(0.5, 1);
        case ContentsGravity::bottom:
            return at(0.5, 0);
        case ContentsGravity::left:
            return at(0, 0.5);
        case ContentsGravity::right:
            return at(1, 0.5);
        case ContentsGravity::topLeft:
            return at(0, 1);
        case ContentsGravity::topRight:
            return at(1, 1);
        case ContentsGravity::bottomLeft:
            return at(0, 0);
        case ContentsGravity::bottomRight:
            return at(1, 0);
    }
    return bounds;
}

}  // namespace platform::ui
