/*
 * Builds a notification's textual form, writing "NSWorkspace" for an absent object and "nil" for
 * absent user info.
 */
#include "Platform/Workspace/Notification.h"

namespace platform::workspace {

std::string Notification::description() const {
    std::string text = "Notification {name = " + name + "; object = ";
    text += object ? object->description() : "NSWorkspace";
    text += "; userInfo = ";
    text += userInfo ? Value(*userInfo).description() : "nil";
    return text + "}";
}

}  // namespace platform::workspace
