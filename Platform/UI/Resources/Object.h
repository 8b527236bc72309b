#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The root of the toolkit's objects: views, view controllers, windows, menus and their items.
// Objects live in std::shared_ptr (make them with std::make_shared) and refer back to their
// owners weakly.
//
// Besides identity an object has two things an interface file uses by name:
// - outlets: named references that a nib connects (see Outlet.h); connecting a name the class
//   does not have stops the process;
// - actions: named operations ("quitSelected:") that controls and menu items send to a target.
//
//     class QuitDialogViewController : public ui::ViewController {
//     public:
//         QuitDialogViewController() : ViewController("QuitDialogViewController") {
//             addAction("justQuitPressed:", &QuitDialogViewController::justQuitPressed);
//         }
//         void justQuitPressed(const std::shared_ptr<ui::Object>& sender);
//     };
namespace platform::ui {

// An action's name, as the platform writes selectors: "deleteBackward:", "preferencesSelected:".
using Selector = std::string;

class Object;
using ActionHandler = std::function<void(const std::shared_ptr<Object>& sender)>;

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The class's own name without namespaces ("ImmersiveViewController"), for messages.
    std::string className() const;

    // ---- Outlets

    bool hasOutlet(std::string_view name) const;
    std::vector<std::string> outletNames() const;
    // Connects the outlet `name` to `value`. An outlet this class does not have, or a value of a
    // type the outlet cannot hold, stops the process (a broken interface file).
    void setOutlet(std::string_view name, const std::shared_ptr<Object>& value);

    // ---- Actions

    bool respondsTo(const Selector& action) const;
    // Runs the action; false when this object has no action of that name.
    bool perform(const Selector& action, const std::shared_ptr<Object>& sender);

    // Called on every object an interface file made, after all its outlets are connected.
    virtual void awakeFromNib() {}

    // A typed shared pointer to this object (it must live in a std::shared_ptr).
    template <class T>
    std::shared_ptr<T> self() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::shared_ptr<const T> self() const {
        return std::dynamic_pointer_cast<const T>(shared_from_this());
    }

protected:
    Object() = default;

    // Declares an action. The handler belongs to this object and runs with it.
    void addAction(Selector action, ActionHandler handler);
    template <class T>
    void addAction(Selector action, void (T::*method)(const std::shared_ptr<Object>& sender)) {
        T* target = static_cast<T*>(this);
        addAction(std::move(action),
                  [target, method](const std::shared_ptr<Object>& sender) { (target->*method)(sender); });
    }

    // Declares an outlet by a connector that takes the value and says whether it fits.
    using OutletConnector = std::function<bool(const std::shared_ptr<Object>& value)>;
    void declareOutlet(std::string name, OutletConnector connector);

private:
    template <class, bool>
    friend class Outlet;

    std::map<std::string, OutletConnector, std::less<>> outlets_;
    std::map<Selector, ActionHandler, std::less<>> actions_;
};

}  // namespace platform::ui
