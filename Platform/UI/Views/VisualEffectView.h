/*
 * Adds three stored settings to View: a material, a blending mode and a state. Setters write them
 * and getters hand them back; none of View's virtual methods is overridden here, so layout and hit
 * testing stay as in the base class.
 */
#pragma once

#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A view that blurs what lies behind it in a material; recorded, and drawn as a translucent tint.
namespace platform::ui {

// The values are written out, so reordering the names does not change them.
enum class VisualEffectMaterial {
    appearanceBased = 0,
    light = 1,
    dark = 2,
    titlebar = 3,
    selection = 4,
    menu = 5,
    popover = 6,
    sidebar = 7,
    mediumLight = 8,
    ultraDark = 9,
};
enum class VisualEffectBlendingMode { behindWindow = 0, withinWindow = 1 };
enum class VisualEffectState { followsWindowActiveState = 0, active = 1, inactive = 2 };

class VisualEffectView : public View {
public:
    explicit VisualEffectView(Rect frame = {});
    explicit VisualEffectView(const Coder& coder);

    VisualEffectMaterial material() const { return material_; }
    // Like the other setters, announces the change before storing it, even when the value is the
    // same.
    void setMaterial(VisualEffectMaterial material) {
        displayMayHaveChanged();
        material_ = material;
    }
    VisualEffectBlendingMode blendingMode() const { return blending_; }
    void setBlendingMode(VisualEffectBlendingMode mode) {
        displayMayHaveChanged();
        blending_ = mode;
    }
    VisualEffectState state() const { return state_; }
    void setState(VisualEffectState state) {
        displayMayHaveChanged();
        state_ = state;
    }

private:
    // Both constructors rely on these initial values.
    VisualEffectMaterial material_ = VisualEffectMaterial::appearanceBased;
    VisualEffectBlendingMode blending_ = VisualEffectBlendingMode::behindWindow;
    VisualEffectState state_ = VisualEffectState::followsWindowActiveState;
};

}  // namespace platform::ui
