#pragma once

#include <vector>

#include "Platform/UI/Images/PathElement.h"

// An immutable-by-convention outline of the graphics layer (the platform's CGPath): what layers
// take as a shadow path. Build it element by element or from a shape.
namespace platform::ui {

class Path {
public:
    Path() = default;
    static Path rect(Rect rect);
    static Path roundedRect(Rect rect, double cornerWidth, double cornerHeight);
    static Path ellipse(Rect rect);

    void moveTo(Point point);
    void addLineTo(Point point);
    void addCurveTo(Point control1, Point control2, Point end);
    void closeSubpath();

    const std::vector<PathElement>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    // Whether the last subpath was closed (an empty path counts as closed).
    bool isClosed() const;
    Rect boundingBox() const { return boundsOfElements(elements_); }

    bool operator==(const Path&) const = default;

private:
    std::vector<PathElement> elements_;
};

}  // namespace platform::ui
