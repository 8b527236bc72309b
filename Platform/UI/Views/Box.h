/*
 * Holds the look of a box as plain values on top of View. Each setter calls
 * displayMayHaveChanged() before it stores, without comparing old and new, so setting an equal
 * value reports a change too.
 */
#pragma once

#include <string>

#include "Platform/Foundation/Color.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A box: a view that draws a frame, a fill or a separator line around its subviews. A custom box
// draws its fill colour, border and corner radius.
namespace platform::ui {

// The numbers are written out, so reordering the names leaves each value as it is.
enum class BoxType { primary = 0, secondary = 1, separator = 2, oldStyle = 3, custom = 4 };

class Box : public View {
public:
    explicit Box(Rect frame = {});
    explicit Box(const Coder& coder);

    BoxType boxType() const { return type_; }
    void setBoxType(BoxType type) {
        displayMayHaveChanged();
        type_ = type;
    }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) {
        displayMayHaveChanged();
        title_ = std::move(title);
    }
    Color fillColor() const { return fill_; }
    // Stored whatever the box type is. Setting a fill does not switch the box to BoxType::custom,
    // so a caller who wants a custom box sets the type as well.
    void setFillColor(Color color) {
        displayMayHaveChanged();
        fill_ = color;
    }
    Color borderColor() const { return border_; }
    void setBorderColor(Color color) {
        displayMayHaveChanged();
        border_ = color;
    }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) {
        displayMayHaveChanged();
        borderWidth_ = width;
    }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) {
        displayMayHaveChanged();
        cornerRadius_ = radius;
    }
    bool isTransparent() const { return transparent_; }
    void setTransparent(bool transparent) {
        displayMayHaveChanged();
        transparent_ = transparent;
    }

private:
    BoxType type_ = BoxType::primary;
    std::string title_;
    // A new box has a clear fill, a border of width 1 and square corners until a setter changes
    // them.
    Color fill_ = Color::clear();
    Color border_ = Color::grey(0.0, 0.2);
    double borderWidth_ = 1;
    double cornerRadius_ = 0;
    bool transparent_ = false;
};

}  // namespace platform::ui
