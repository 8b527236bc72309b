#pragma once

#include <memory>

#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// An image view: shows an image scaled by its scaling rule.
namespace platform::ui {

class Image;

enum class ImageScaling {
    proportionallyDown = 0,
    axesIndependently = 1,
    none = 2,
    proportionallyUpOrDown = 3
};

class ImageView : public Control {
public:
    explicit ImageView(Rect frame = {});
    explicit ImageView(const Coder& coder);

    std::shared_ptr<Image> image() const { return image_; }
    void setImage(const std::shared_ptr<Image>& image) {
        displayMayHaveChanged();
        image_ = image;
    }
    ImageScaling imageScaling() const { return scaling_; }
    void setImageScaling(ImageScaling scaling) {
        displayMayHaveChanged();
        scaling_ = scaling;
    }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) {
        displayMayHaveChanged();
        editable_ = editable;
    }

    // Where the image is drawn in the bounds (centred, scaled by the rule); empty without an image.
    Rect imageRect() const;

private:
    std::shared_ptr<Image> image_;
    ImageScaling scaling_ = ImageScaling::proportionallyDown;
    bool editable_ = false;
};

}  // namespace platform::ui
