#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Resources/Coder.h"
#include "Platform/UI/Resources/Object.h"
#include "Support/Base/BrokenInvariant.h"

// Interface files ("nibs") are builder functions registered by name. Loading one runs its builder
// with a NibLoader: the builder makes the objects (views with their geometry, fonts and colours,
// items, menus), connects outlets and actions by name, and names the top-level objects. Then every
// object made gets awakeFromNib(), and every top-level view controller whose view the nib set gets
// viewDidLoad().
//
//     ui::Nib::registerNib("QuitDialogViewController", [](ui::NibLoader& nib) {
//         auto root = nib.make<ui::View>(ui::Rect(0, 0, 360, 140));
//         auto quit = nib.make<ui::Button>(ui::Rect(250, 20, 90, 32));
//         quit->setTitle("Quit");
//         root->addSubview(quit);
//         nib.connectOwner("view", root);
//         nib.connectAction(quit, "justQuitPressed:", nib.owner());
//     });
//
// Names are unique across the program; the bundle given when loading is accepted as the platform
// takes it and not used to find the builder. A nib that is not registered stops the process, as
// does an outlet or action the object does not have.
namespace platform::ui {

class NibLoader {
public:
    NibLoader(std::string nibName, std::shared_ptr<Object> owner)
        : nibName_(std::move(nibName)), owner_(std::move(owner)) {}

    const std::string& nibName() const { return nibName_; }
    // The file's owner (may be null).
    const std::shared_ptr<Object>& owner() const { return owner_; }
    template <class T>
    std::shared_ptr<T> ownerAs() const {
        auto typed = std::dynamic_pointer_cast<T>(owner_);
        if (!typed) {
            base::stopOnBrokenInvariant("the owner of nib \"" + nibName_ +
                                        "\" is not of the class the nib expects");
        }
        return typed;
    }

    // Makes an object with an ordinary constructor.
    template <class T, class... Args>
    std::shared_ptr<T> make(Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        objects_.push_back(object);
        return object;
    }
    // Decodes a top-level object of a class (its T(const Coder&) constructor).
    template <class T>
    std::shared_ptr<T> instantiate() {
        auto object = std::make_shared<T>(Coder(nibName_));
        objects_.push_back(object);
        topLevel_.push_back(object);
        return object;
    }
    // Decodes a top-level object of a class registered by name (ClassRegistry).
    std::shared_ptr<Object> instantiate(std::string_view className);
    void addTopLevelObject(const std::shared_ptr<Object>& object);

    // Connects an outlet of an object, or of the owner.
    void connect(const std::shared_ptr<Object>& object,
                 std::string_view outlet,
                 const std::shared_ptr<Object>& value);
    void connectOwner(std::string_view outlet, const std::shared_ptr<Object>& value);
    // Makes a control or a menu item send an action to a target (none: the responder chain). A
    // target without that action stops the process.
    void connectAction(const std::shared_ptr<Object>& sender,
                       const Selector& action,
                       const std::shared_ptr<Object>& target);

    const std::vector<std::shared_ptr<Object>>& topLevelObjects() const { return topLevel_; }
    const std::vector<std::shared_ptr<Object>>& objects() const { return objects_; }

private:
    std::string nibName_;
    std::shared_ptr<Object> owner_;
    std::vector<std::shared_ptr<Object>> objects_;
    std::vector<std::shared_ptr<Object>> topLevel_;
};

class Nib {
public:
    using Builder = std::function<void(NibLoader&)>;

    static void registerNib(std::string name, Builder builder);
    static void unregisterNib(std::string_view name);
    static bool isRegistered(std::string_view name);

    // Loads a nib with an owner; returns its top-level objects.
    static std::vector<std::shared_ptr<Object>> load(std::string_view name,
                                                     const std::optional<Bundle>& bundle,
                                                     const std::shared_ptr<Object>& owner);
    // The first top-level object of a class that a nib makes; none stops the process.
    template <class T>
    static std::shared_ptr<T> loadTopLevel(std::string_view name,
                                           const std::optional<Bundle>& bundle = std::nullopt) {
        for (const auto& object : load(name, bundle, nullptr)) {
            if (auto typed = std::dynamic_pointer_cast<T>(object)) {
                return typed;
            }
        }
        base::stopOnBrokenInvariant("nib \"" + std::string(name) +
                                    "\" has no top-level object of the class asked for");
    }
};

}  // namespace platform::ui
