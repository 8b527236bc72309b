#pragma once

#include <string_view>

#include "Platform/UI/Images/BezierPath.h"
#include "Platform/UI/Views/Layer.h"
#include "Platform/UI/Images/Path.h"

namespace velmar {

// The name of the sublayer that holds a layer's contents once a shadow moved them out of the way.
inline constexpr std::string_view contentLayerName = "contentLayerName";

// A soft black shadow (opacity 0.24, offset (0, radius), radius |radius|). On a layer with rounded
// corners the contents move into a clipped "contentLayerName" sublayer, so the shadow stays
// visible while the contents keep their corners.
void applyShadow(platform::ui::Layer& layer, double radius);
// The same shadow with a shadow path: the rounded rectangle of the layer's bounds. The contents
// stay where they are.
void applyShadow(platform::ui::Layer& layer, double radius, double cornerRadius);
// Moves the layer's contents into a new first sublayer "contentLayerName" (replacing an earlier
// one), rounding the sublayers that cover the layer; nothing when the layer has no contents.
void moveContentsIntoContentLayer(platform::ui::Layer& layer);

// The same outline as a path; a last open subpath is closed.
platform::ui::Path cgPath(const platform::ui::BezierPath& path);

}  // namespace velmar
