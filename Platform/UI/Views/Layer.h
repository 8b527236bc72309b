#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Color.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/Images/Path.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A layer of the animation layer tree (the platform's CALayer) as layer-backed views carry it:
// geometry, background colour, corner radius, border, clipping, contents image with its gravity
// and scale, opacity, shadow, and named sublayers in order. The model holds what is set; nothing
// animates. A layer's frame is in its superlayer's coordinates; a view's own layer follows the
// view's frame.
namespace platform::ui {

enum class ContentsGravity {
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    resize,            // fills the layer, not keeping the aspect ratio (the default)
    resizeAspect,      // fits inside the layer, keeping the aspect ratio
    resizeAspectFill,  // fills the layer, keeping the aspect ratio, cropping what overflows
};

class Layer : public std::enable_shared_from_this<Layer> {
public:
    static std::shared_ptr<Layer> make() { return std::make_shared<Layer>(); }

    const std::string& name() const { return name_; }
    void setName(std::string name) {
        if (name_ == name) {
            return;
        }
        displayMayHaveChanged();
        name_ = std::move(name);
    }

    Rect frame() const { return frame_; }
    void setFrame(Rect frame) {
        if (frame_ == frame) {
            return;
        }
        displayMayHaveChanged();
        frame_ = frame;
    }
    // The layer's own coordinates: its size, at the origin.
    Rect bounds() const { return Rect({0, 0}, frame_.size); }

    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) {
        if (backgroundColor_ == color) {
            return;
        }
        displayMayHaveChanged();
        backgroundColor_ = color;
    }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) {
        if (cornerRadius_ == radius) {
            return;
        }
        displayMayHaveChanged();
        cornerRadius_ = radius;
    }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) {
        if (borderWidth_ == width) {
            return;
        }
        displayMayHaveChanged();
        borderWidth_ = width;
    }
    // Opaque black unless set.
    const std::optional<Color>& borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<Color> color) {
        if (borderColor_ == color) {
            return;
        }
        displayMayHaveChanged();
        borderColor_ = color;
    }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) {
        if (masksToBounds_ == masks) {
            return;
        }
        displayMayHaveChanged();
        masksToBounds_ = masks;
    }

    // The image the layer shows (a bitmap, the platform's CGImage); none shows nothing.
    const std::optional<platform::Bitmap>& contents() const { return contents_; }
    void setContents(std::optional<platform::Bitmap> contents) {
        // The same picture again (a stream delivering what it delivered before) changes nothing
        // drawn: it is kept, for its name, without counting a change.
        if (contents_ != contents) {
            layerPictureMayHaveChanged(this);
        }
        contents_ = std::move(contents);
    }
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity gravity) {
        if (contentsGravity_ == gravity) {
            return;
        }
        displayMayHaveChanged();
        contentsGravity_ = gravity;
    }
    // Pixels of the contents per point.
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale) {
        if (contentsScale_ == scale) {
            return;
        }
        displayMayHaveChanged();
        contentsScale_ = scale;
    }

    double opacity() const { return opacity_; }
    void setOpacity(double opacity) {
        if (opacity_ == opacity) {
            return;
        }
        displayMayHaveChanged();
        opacity_ = opacity;
    }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) {
        if (hidden_ == hidden) {
            return;
        }
        displayMayHaveChanged();
        hidden_ = hidden;
    }

    // Shadow: opaque black, offset (0, -3), radius 3 unless set; visible when its opacity is not 0.
    const std::optional<Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> color) {
        if (shadowColor_ == color) {
            return;
        }
        displayMayHaveChanged();
        shadowColor_ = color;
    }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset) {
        if (shadowOffset_ == offset) {
            return;
        }
        displayMayHaveChanged();
        shadowOffset_ = offset;
    }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius) {
        if (shadowRadius_ == radius) {
            return;
        }
        displayMayHaveChanged();
        shadowRadius_ = radius;
    }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity) {
        if (shadowOpacity_ == opacity) {
            return;
        }
        displayMayHaveChanged();
        shadowOpacity_ = opacity;
    }
    const std::optional<Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<Path> path) {
        if (shadowPath_ == path) {
            return;
        }
        displayMayHaveChanged();
        shadowPath_ = std::move(path);
    }

    // ---- The tree

    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    // Inserts at an index of the sublayers (clamped to their count).
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void removeFromSuperlayer();
    // The first sublayer of a name, if any.
    std::shared_ptr<Layer> sublayerNamed(std::string_view name) const;

    // "<Layer name frame=... background=...>", for test messages.
    std::string description() const;

private:
    std::string name_;
    Rect frame_;
    std::optional<Color> backgroundColor_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    std::optional<Color> borderColor_ = Color::black();
    bool masksToBounds_ = false;
    std::optional<platform::Bitmap> contents_;
    ContentsGravity contentsGravity_ = ContentsGravity::resize;
    double contentsScale_ = 1.0;
    double opacity_ = 1.0;
    bool hidden_ = false;
    std::optional<Color> shadowColor_ = Color::black();
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    double shadowOpacity_ = 0;
    std::optional<Path> shadowPath_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::weak_ptr<Layer> superlayer_;
};

// Where contents of a size (in points) are drawn inside a layer's bounds for a gravity. For an
// unflipped layer: "top" means the maximum y.
Rect contentsRect(ContentsGravity gravity, Rect bounds, Size contentsSize);

}  // namespace platform::ui
