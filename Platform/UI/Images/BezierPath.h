#pragma once

#include <vector>

#include "Platform/UI/Images/PathElement.h"

// An outline drawn by views (the platform's NSBezierPath): shapes, elements, a line width, and
// fill() and stroke() into the current graphics context (see GraphicsContext.h).
namespace platform::ui {

class BezierPath {
public:
    BezierPath() = default;
    static BezierPath rect(Rect rect);
    static BezierPath ovalInRect(Rect rect);
    static BezierPath roundedRect(Rect rect, double xRadius, double yRadius);

    void moveTo(Point point);
    void lineTo(Point point);
    void curveTo(Point end, Point control1, Point control2);
    void close();

    const std::vector<PathElement>& elements() const { return elements_; }
    std::size_t elementCount() const { return elements_.size(); }
    bool isEmpty() const { return elements_.empty(); }
    Rect bounds() const { return boundsOfElements(elements_); }

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }

    // Draw into the current graphics context; nothing happens when there is none.
    void fill() const;
    void stroke() const;

    bool operator==(const BezierPath&) const = default;

private:
    std::vector<PathElement> elements_;
    double lineWidth_ = 1.0;
};

}  // namespace platform::ui
