/*
 * Keeps two tables per object, one of outlet connectors and one of action handlers, and finds
 * entries in them by name at run time. Subclasses and Outlet members fill the tables through
 * addAction() and declareOutlet(); setOutlet() and perform() then look a name up and call what was
 * stored. An unknown outlet stops the process, while an unknown action only makes perform() return
 * false.
 */
#include "Platform/UI/Resources/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "Support/Base/BrokenInvariant.h"

namespace platform::ui {

Object::~Object() = default;

std::string Object::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Cuts after the last "::", so platform::ui::TextField becomes TextField.
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool Object::hasOutlet(std::string_view name) const {
    return outlets_.find(name) != outlets_.end();
}

std::vector<std::string> Object::outletNames() const {
    std::vector<std::string> names;
    for (const auto& [name, connector] : outlets_) {
        names.push_back(name);
    }
    return names;
}

void Object::setOutlet(std::string_view name, const std::shared_ptr<Object>& value) {
    auto found = outlets_.find(name);
    if (found == outlets_.end()) {
        base::stopOnBrokenInvariant(
            "[<" + className() +
            "> setValue:forUndefinedKey:]: this class is not key value coding-compliant "
            "for the key " +
            std::string(name) + ".");
    }
    // An Outlet's connector returns false when the value is not of its type; null is accepted and
    // clears it.
    if (!found->second(value)) {
        base::stopOnBrokenInvariant("outlet " + std::string(name) + " of " + className() + " cannot hold " +
                                    (value ? value->className() : std::string("nil")));
    }
}

bool Object::respondsTo(const Selector& action) const {
    return actions_.find(action) != actions_.end();
}

bool Object::perform(const Selector& action, const std::shared_ptr<Object>& sender) {
    auto found = actions_.find(action);
    if (found == actions_.end()) {
        return false;
    }
    auto handler = found->second;  // the action may replace the table
    handler(sender);
    return true;
}

void Object::addAction(Selector action, ActionHandler handler) {
    // A second handler under the same name replaces the first.
    actions_[std::move(action)] = std::move(handler);
}

void Object::declareOutlet(std::string name, OutletConnector connector) {
    outlets_[std::move(name)] = std::move(connector);
}

}  // namespace platform::ui
