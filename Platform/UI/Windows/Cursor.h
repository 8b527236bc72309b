#pragma once

#include <string>

#include "Platform/Graphics/Geometry.h"

// A mouse cursor by name, and a cursor rectangle of a view.
namespace platform::ui {

class Cursor {
public:
    static Cursor arrow() { return Cursor("arrow"); }
    static Cursor pointingHand() { return Cursor("pointingHand"); }
    static Cursor iBeam() { return Cursor("iBeam"); }
    static Cursor openHand() { return Cursor("openHand"); }
    static Cursor closedHand() { return Cursor("closedHand"); }
    static Cursor crosshair() { return Cursor("crosshair"); }

    const std::string& name() const { return name_; }
    bool operator==(const Cursor&) const = default;

private:
    explicit Cursor(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

// A rectangle of a view (in its own coordinates) over which the cursor takes a shape.
struct CursorRect {
    Rect rect;
    Cursor cursor;
    bool operator==(const CursorRect&) const = default;
};

}  // namespace platform::ui
