/*
 * Renders a window record as one line of text for logs, writing "nil" for a field that holds
 * nothing and nesting the tabs in brackets.
 */
#include "Application/Model/Window.h"

namespace velmar {

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

std::string describe(const Window& window) {
    std::string text = "Window(element: ";
    text += window.element ? window.element->description() : "nil";
    text += ", windowID: " + std::to_string(window.windowID);
    text += ", windowInfo: ";
    text += window.windowInfo ? platform::Value(*window.windowInfo).description() : "nil";
    text += ", pid: " + std::to_string(window.pid);
    text += ", windowRaiser: ";
    // The type is only declared at this point, so its presence is all that can be shown.
    text += window.windowRaiser ? "WindowRaiser" : "nil";
    text += ", title: " + quoted(window.title);
    text += ", tabs: ";
    // A present but empty list prints as [], apart from nil for no list.
    if (window.tabs) {
        text += "[";
        bool first = true;
        for (const Tab& tab : *window.tabs) {
            text += first ? "" : ", ";
            text += "Tab(element: " + tab.element.description() + ", title: " + quoted(tab.title) + ")";
            first = false;
        }
        text += "]";
    } else {
        text += "nil";
    }
    text += ")";
    return text;
}

}  // namespace velmar
