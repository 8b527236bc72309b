/*
 * Holds the exact texts that are passed to and compared with the accessibility calls, grouped by
 * the part they play. The groups matter because some texts occur in more than one, such as AXRaise
 * as attribute and as action. Comparison is by content and case-sensitive, so a changed letter
 * makes a different name.
 */
#pragma once

#include <string_view>

// The accessibility texts the program uses: attribute, action and notification names and the
// role and subrole values it compares with.
namespace platform::ax {

namespace attribute {
inline constexpr std::string_view role = "AXRole";
inline constexpr std::string_view subrole = "AXSubrole";
inline constexpr std::string_view title = "AXTitle";
inline constexpr std::string_view titleUIElement = "AXTitleUIElement";
inline constexpr std::string_view value = "AXValue";
inline constexpr std::string_view identifier = "AXIdentifier";
// A window can support this and still have no value for it, which reads as noValue.
inline constexpr std::string_view labelValue = "AXLabelValue";
inline constexpr std::string_view closeButton = "AXCloseButton";
inline constexpr std::string_view minimizeButton = "AXMinimizeButton";
inline constexpr std::string_view minimized = "AXMinimized";
// With a real desktop, writing this, AXFocused or AXMainWindow to a window succeeds, and other
// attributes are refused.
inline constexpr std::string_view main = "AXMain";
inline constexpr std::string_view focused = "AXFocused";
inline constexpr std::string_view position = "AXPosition";
inline constexpr std::string_view size = "AXSize";
inline constexpr std::string_view parent = "AXParent";
inline constexpr std::string_view windows = "AXWindows";
inline constexpr std::string_view mainWindow = "AXMainWindow";
inline constexpr std::string_view focusedWindow = "AXFocusedWindow";
inline constexpr std::string_view frontmost = "AXFrontmost";
inline constexpr std::string_view hidden = "AXHidden";
inline constexpr std::string_view focusedApplication = "AXFocusedApplication";
// Settable on a window; the platform answers it as unsupported, the raise is an action.
inline constexpr std::string_view raise = "AXRaise";
}  // namespace attribute

namespace action {
// performAction compares with this one when it asks a real desktop to raise a window.
inline constexpr std::string_view raise = "AXRaise";
inline constexpr std::string_view press = "AXPress";
}  // namespace action

namespace notification {
inline constexpr std::string_view windowCreated = "AXWindowCreated";
inline constexpr std::string_view focusedWindowChanged = "AXFocusedWindowChanged";
inline constexpr std::string_view mainWindowChanged = "AXMainWindowChanged";
inline constexpr std::string_view titleChanged = "AXTitleChanged";
// The text contains "UIElement", which the constant's name leaves out, so texts can't be derived
// from names.
inline constexpr std::string_view elementDestroyed = "AXUIElementDestroyed";
}  // namespace notification

namespace role {
// Roles give the broad type of an element, and the subroles below tell apart elements of one role.
inline constexpr std::string_view application = "AXApplication";
inline constexpr std::string_view window = "AXWindow";
inline constexpr std::string_view button = "AXButton";
inline constexpr std::string_view staticText = "AXStaticText";
inline constexpr std::string_view systemWide = "AXSystemWide";
}  // namespace role

namespace subrole {
inline constexpr std::string_view standardWindow = "AXStandardWindow";
inline constexpr std::string_view dialog = "AXDialog";
inline constexpr std::string_view floatingWindow = "AXFloatingWindow";
// Equals the attribute's text: reading AXCloseButton from a window yields an element whose
// AXSubrole is AXCloseButton too.
inline constexpr std::string_view closeButton = "AXCloseButton";
inline constexpr std::string_view minimizeButton = "AXMinimizeButton";
}  // namespace subrole

}  // namespace platform::ax
