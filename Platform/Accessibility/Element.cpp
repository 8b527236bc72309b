/*
 * Builds element handles and derives their hash and text from the same three fields that equality
 * compares: kind, process and window. The data is const once made, so copies can share it without
 * locking.
 */
#include "Platform/Accessibility/Element.h"

namespace platform::ax {

Element Element::make(Kind kind, Pid pid, std::uint32_t window) {
    return Element(std::make_shared<const Data>(Data{kind, pid, window}));
}

// Must use no field that operator== ignores, or equal handles could land in different buckets.
// Multiplying before each xor makes the order count, so swapping pid and window normally changes
// the hash.
std::size_t Element::hash() const {
    std::size_t h = std::hash<int>()(static_cast<int>(data_->kind));
    h = h * 1000003u ^ std::hash<Pid>()(data_->pid);
    h = h * 1000003u ^ std::hash<std::uint32_t>()(data_->window);
    return h;
}

// Messaging time-outs are stored under this text, so two different objects must never share one.
std::string Element::description() const {
    switch (data_->kind) {
        case Kind::systemWide:
            return "<AXUIElement system-wide>";
        case Kind::application:
            return "<AXUIElement application pid=" + std::to_string(data_->pid) + ">";
        case Kind::window:
            return "<AXUIElement window pid=" + std::to_string(data_->pid) +
                   " window=" + std::to_string(data_->window) + ">";
        case Kind::titleText:
            return "<AXUIElement title pid=" + std::to_string(data_->pid) +
                   " window=" + std::to_string(data_->window) + ">";
        case Kind::closeButton:
            return "<AXUIElement close button pid=" + std::to_string(data_->pid) +
                   " window=" + std::to_string(data_->window) + ">";
        case Kind::minimizeButton:
            return "<AXUIElement minimize button pid=" + std::to_string(data_->pid) +
                   " window=" + std::to_string(data_->window) + ">";
    }
    return "<AXUIElement>";
}

std::ostream& operator<<(std::ostream& out, const Element& element) {
    return out << element.description();
}

}  // namespace platform::ax
