#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "Platform/UI/Resources/Object.h"
#include "Support/Base/BrokenInvariant.h"

// An outlet: a member that an interface file connects by name. Outlets are weak unless declared
// strong, like the platform's. Using an outlet that is not connected (or whose object is gone)
// stops the process, as unwrapping an empty implicitly unwrapped outlet does:
//
//     class AboutViewController : public ui::ViewController {
//         ui::Outlet<ui::TextField> applicationNameTextField{this, "applicationNameTextField"};
//         ...
//         applicationNameTextField->setStringValue(name);      // stops the process if unconnected
//         if (auto field = applicationNameTextField.lock()) {} // may be null
//     };
//
// An optional third argument runs each time the outlet is connected ("connecting it runs
// updateAvatar()"). Outlets must be members of the object that declares them (they register with
// it and must not outlive it).
namespace platform::ui {

template <class T, bool Strong = false>
class Outlet {
public:
    Outlet(Object* owner, std::string name, std::function<void()> didConnect = {})
        : name_(std::move(name)), didConnect_(std::move(didConnect)), owner_(owner) {
        owner->declareOutlet(name_, [this](const std::shared_ptr<Object>& value) {
            if (!value) {
                set(nullptr);
                return true;
            }
            auto typed = std::dynamic_pointer_cast<T>(value);
            if (!typed) {
                return false;
            }
            set(typed);
            return true;
        });
    }
    Outlet(const Outlet&) = delete;
    Outlet& operator=(const Outlet&) = delete;

    const std::string& name() const { return name_; }

    // The connected object, or null.
    std::shared_ptr<T> lock() const {
        if constexpr (Strong) {
            return value_;
        } else {
            return value_.lock();
        }
    }
    // The connected object; stops the process when there is none.
    std::shared_ptr<T> get() const {
        auto value = lock();
        if (!value) {
            base::stopOnBrokenInvariant(
                "Unexpectedly found nil while implicitly unwrapping an Optional value (outlet " + name_ +
                " of " + owner_->className() + ")");
        }
        return value;
    }
    std::shared_ptr<T> operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return lock() != nullptr; }

    // Connects the outlet from code.
    void set(const std::shared_ptr<T>& value) {
        value_ = value;
        if (didConnect_) {
            didConnect_();
        }
    }
    Outlet& operator=(const std::shared_ptr<T>& value) {
        set(value);
        return *this;
    }

private:
    std::string name_;
    std::function<void()> didConnect_;
    Object* owner_;
    std::conditional_t<Strong, std::shared_ptr<T>, std::weak_ptr<T>> value_;
};

template <class T>
using StrongOutlet = Outlet<T, true>;

}  // namespace platform::ui
