/*
 * Stores interface builders by name and runs them to produce connected object trees. A load copies
 * the builder out of the shared table, runs it with a fresh loader that records what it makes, and
 * only then sends the wake-up and view-loaded calls. The loader keeps two lists: one of objects to
 * awaken, the other of objects to return. Mistakes in names or connections stop the process during
 * the load, not later when the object is used.
 */
#include "Platform/UI/Resources/Nib.h"

#include <map>
#include <mutex>

#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Resources/ClassRegistry.h"
#include "Platform/UI/Windows/ViewController.h"

namespace platform::ui {

namespace {
std::mutex buildersMutex;
std::map<std::string, Nib::Builder, std::less<>>& builders() {
    static std::map<std::string, Nib::Builder, std::less<>> instance;
    return instance;
}
}  // namespace

std::shared_ptr<Object> NibLoader::instantiate(std::string_view className) {
    auto object = ClassRegistry::instantiate(className, Coder(nibName_));
    // Recorded in both lists, so the object is awakened and also returned, whereas make() records
    // only the first.
    objects_.push_back(object);
    topLevel_.push_back(object);
    return object;
}

// Leaves the awakening list alone, so an object from make() that is also named top-level is
// awakened once; null is ignored.
void NibLoader::addTopLevelObject(const std::shared_ptr<Object>& object) {
    if (object) {
        topLevel_.push_back(object);
    }
}

void NibLoader::connect(const std::shared_ptr<Object>& object,
                        std::string_view outlet,
                        const std::shared_ptr<Object>& value) {
    if (!object) {
        base::stopOnBrokenInvariant("nib \"" + nibName_ + "\" connects outlet " + std::string(outlet) +
                                    " of nothing");
    }
    object->setOutlet(outlet, value);
}

void NibLoader::connectOwner(std::string_view outlet, const std::shared_ptr<Object>& value) {
    connect(owner_, outlet, value);
}

void NibLoader::connectAction(const std::shared_ptr<Object>& sender,
                              const Selector& action,
                              const std::shared_ptr<Object>& target) {
    // A null target skips the check, since the receiver is then not known until the action is
    // sent.
    if (target && !target->respondsTo(action)) {
        base::stopOnBrokenInvariant("-[" + target->className() + " " + action +
                                    "]: unrecognized selector (nib \"" + nibName_ + "\")");
    }
    // A null sender fails both casts and ends in the stopping branch, like an object of the wrong
    // kind.
    if (auto control = std::dynamic_pointer_cast<Control>(sender)) {
        control->setTarget(target);
        control->setAction(action);
    } else if (auto item = std::dynamic_pointer_cast<MenuItem>(sender)) {
        item->setTarget(target);
        item->setAction(action);
    } else {
        base::stopOnBrokenInvariant("nib \"" + nibName_ + "\" connects action " + action +
                                    " of an object that sends none");
    }
}

// Registering a name again replaces its builder.
void Nib::registerNib(std::string name, Builder builder) {
    std::lock_guard lock(buildersMutex);
    builders()[std::move(name)] = std::move(builder);
}

void Nib::unregisterNib(std::string_view name) {
    std::lock_guard lock(buildersMutex);
    auto found = builders().find(name);
    if (found != builders().end()) {
        builders().erase(found);
    }
}

bool Nib::isRegistered(std::string_view name) {
    std::lock_guard lock(buildersMutex);
    return builders().find(name) != builders().end();
}

std::vector<std::shared_ptr<Object>> Nib::load(std::string_view name,
                                               const std::optional<Bundle>& bundle,
                                               const std::shared_ptr<Object>& owner) {
    // Copied so that the builder runs without the lock; a builder that loads or registers another
    // nib would otherwise deadlock.
    Builder builder;
    {
        std::lock_guard lock(buildersMutex);
        auto found = builders().find(name);
        if (found != builders().end()) {
            builder = found->second;
        }
    }
    if (!builder) {
        base::stopOnBrokenInvariant("Could not load the nib named \"" + std::string(name) + "\"" +
                                    (bundle ? " in bundle " + bundle->path() : std::string()));
    }
    // The loader shares ownership of what it makes only until this function returns. After that,
    // an object outside the returned list needs another owner, such as a superview.
    NibLoader loader{std::string(name), owner};
    builder(loader);
    // Waits until the builder has finished, so awakeFromNib() can rely on the connections made to
    // any object.
    for (const auto& object : loader.objects()) {
        object->awakeFromNib();
    }
    // The owner normally exists before the load and so is not in the list; the search keeps it
    // from being awakened twice.
    if (owner &&
        std::find(loader.objects().begin(), loader.objects().end(), owner) == loader.objects().end()) {
        owner->awakeFromNib();
    }
    for (const auto& object : loader.topLevelObjects()) {
        auto controller = std::dynamic_pointer_cast<ViewController>(object);
        // The owner is left out here, as are controllers without a view or already marked loaded.
        // The flag is set before the call, so code reached from viewDidLoad() already sees the
        // view as loaded.
        if (controller && controller != owner && controller->view_ && !controller->didLoad_) {
            controller->didLoad_ = true;
            controller->viewDidLoad();
        }
    }
    return loader.topLevelObjects();
}

}  // namespace platform::ui
