#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Platform/Graphics/Geometry.h"

// A region of a view whose owner is told when the mouse enters it, leaves it or moves in it.
namespace platform::ui {

class Responder;
class View;

using TrackingAreaOptions = std::uint32_t;
namespace tracking {
inline constexpr TrackingAreaOptions mouseEnteredAndExited = 0x01;
inline constexpr TrackingAreaOptions mouseMoved = 0x02;
inline constexpr TrackingAreaOptions cursorUpdate = 0x04;
inline constexpr TrackingAreaOptions activeWhenFirstResponder = 0x10;
inline constexpr TrackingAreaOptions activeInKeyWindow = 0x20;
inline constexpr TrackingAreaOptions activeInActiveApp = 0x40;
inline constexpr TrackingAreaOptions activeAlways = 0x80;
inline constexpr TrackingAreaOptions assumeInside = 0x100;
// The area follows the view's visible rectangle; its own rectangle is ignored.
inline constexpr TrackingAreaOptions inVisibleRect = 0x200;
inline constexpr TrackingAreaOptions enabledDuringMouseDrag = 0x400;
}  // namespace tracking

class TrackingArea {
public:
    using UserInfo = std::map<std::string, std::string>;

    static std::shared_ptr<TrackingArea> make(Rect rect,
                                              TrackingAreaOptions options,
                                              const std::shared_ptr<Responder>& owner,
                                              UserInfo userInfo = {});

    Rect rect() const { return rect_; }
    TrackingAreaOptions options() const { return options_; }
    // Held weakly, as the platform does.
    std::shared_ptr<Responder> owner() const { return owner_.lock(); }
    const UserInfo& userInfo() const { return userInfo_; }

    // The view it was added to.
    std::shared_ptr<View> view() const { return view_.lock(); }
    // Whether the mouse was inside it at the last movement the window tracked.
    bool isMouseInside() const { return inside_; }

private:
    friend class View;
    friend class Window;

    std::weak_ptr<View> view_;
    Rect rect_;
    TrackingAreaOptions options_ = 0;
    std::weak_ptr<Responder> owner_;
    UserInfo userInfo_;
    bool inside_ = false;
};

}  // namespace platform::ui
