#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "Platform/Foundation/ValueObject.h"
#include "Platform/Process/Pid.h"

// An accessibility element: an opaque, reference-counted handle to one user-interface object of
// some application (the application itself, one of its windows, a part of a window) or to the
// system as a whole. Copies share the object; handles may be used and dropped on any thread.
//
// Two handles are equal when they denote the same user-interface object, even when they were
// obtained separately (the application element made for a pid equals the one read back from a
// window), which is how window stores recognise a window they already hold.
namespace platform::ax {

class Element {
public:
    enum class Kind { systemWide, application, window, titleText, closeButton, minimizeButton };

    Kind kind() const { return data_->kind; }
    // The process that owns the object; 0 for the system-wide element.
    Pid processIdentifier() const { return data_->pid; }
    // The window the object belongs to; 0 for applications and the system-wide element.
    std::uint32_t windowNumber() const { return data_->window; }

    bool operator==(const Element& other) const {
        return data_ == other.data_ || (data_->kind == other.data_->kind && data_->pid == other.data_->pid &&
                                        data_->window == other.data_->window);
    }
    std::size_t hash() const;

    // The textual form used in log lines, e.g. "<AXUIElement window pid=412 window=1031>".
    std::string description() const;

    // Made by the platform only: see createApplication and createSystemWide.
    static Element make(Kind kind, Pid pid, std::uint32_t window);

private:
    struct Data {
        Kind kind;
        Pid pid;
        std::uint32_t window;
    };
    explicit Element(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
    std::shared_ptr<const Data> data_;
};

std::ostream& operator<<(std::ostream& out, const Element& element);
// What a platform::Value holding an element says of it.
inline std::string describe(const Element& element) {
    return element.description();
}

}  // namespace platform::ax

template <>
struct platform::IsValueObject<platform::ax::Element> : std::true_type {};

template <>
struct std::hash<platform::ax::Element> {
    std::size_t operator()(const platform::ax::Element& element) const { return element.hash(); }
};
