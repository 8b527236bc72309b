/*
 * Loads a controller's view on demand, keeps the tree of child controllers and sends appearance
 * callbacks. Asking for the view runs loadView once, which loads a nib with this controller as
 * owner; the nib is expected to connect the "view" outlet, which ends in setView. Views and child
 * controllers are owned here, while their links back are weak. For appearance, controllersIn
 * collects the controllers of a view tree, and the will pass must come before the did pass, since
 * each moves a state the other checks.
 */
#include "Platform/UI/Windows/ViewController.h"

#include <algorithm>

#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Base/BrokenInvariant.h"

namespace platform::ui {

ViewController::ViewController(std::string nibName, std::optional<Bundle> bundle)
    : nibName_(std::move(nibName)), bundle_(std::move(bundle)) {
    // A null value is accepted and clears the view; an object that is not a view is refused and
    // leaves the current one in place.
    declareOutlet("view", [this](const std::shared_ptr<Object>& value) {
        auto view = std::dynamic_pointer_cast<View>(value);
        if (value && !view) {
            return false;
        }
        setView(view);
        return true;
    });
}

ViewController::ViewController(const Coder& coder) : ViewController(std::string(), std::nullopt) {
    (void)coder;
}

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
    loadViewIfNeeded();
    return view_;
}

void ViewController::loadViewIfNeeded() {
    // While loadView runs, a call to view() comes back here and returns null instead of starting a
    // second load.
    if (view_ || loading_) {
        return;
    }
    loading_ = true;
    loadView();
    loading_ = false;
    if (!view_) {
        base::stopOnBrokenInvariant("-[" + className() + " loadView] loaded the \"" +
                                    (nibName_.empty() ? className() : nibName_) +
                                    "\" nib but no view was set.");
    }
    // Set before the callback and never cleared, so a view loaded again later does not repeat
    // viewDidLoad. A view given through setView beforehand skips both loadView and this callback.
    if (!didLoad_) {
        didLoad_ = true;
        viewDidLoad();
    }
}

void ViewController::setView(const std::shared_ptr<View>& view) {
    displayMayHaveChanged();
    if (view_ == view) {
        return;
    }
    // The old view may already belong to another controller, whose link must not be erased.
    if (view_ && view_->viewController_.lock().get() == this) {
        view_->viewController_.reset();
    }
    view_ = view;
    if (view_) {
        view_->viewController_ = self<ViewController>();
    }
}

void ViewController::loadView() {
    // Without a nib name the class name is used, so a subclass finds a nib named after itself.
    std::string name = nibName_.empty() ? className() : nibName_;
    Nib::load(name, bundle_, shared_from_this());
}

void ViewController::addChild(const std::shared_ptr<ViewController>& child) {
    displayMayHaveChanged();
    insertChild(child, children_.size());
}

void ViewController::insertChild(const std::shared_ptr<ViewController>& child, std::size_t index) {
    displayMayHaveChanged();
    if (!child || child.get() == this) {
        return;
    }
    // Removal comes before the index is clamped because the child may already be in this list.
    // With A, B, C, inserting A at 3 first leaves B, C, then clamps to 2 and gives B, C, A.
    child->removeFromParent();
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->parent_ = self<ViewController>();
}

void ViewController::removeChild(std::size_t index) {
    displayMayHaveChanged();
    if (index >= children_.size()) {
        return;
    }
    // This copy keeps the child alive after the erase, so that its parent link can still be reset.
    auto child = children_[index];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_.reset();
}

void ViewController::removeFromParent() {
    displayMayHaveChanged();
    auto parent = parent_.lock();
    if (!parent) {
        return;
    }
    auto& siblings = parent->children_;
    auto found =
        std::find_if(siblings.begin(), siblings.end(),
                     [this](const std::shared_ptr<ViewController>& child) { return child.get() == this; });
    if (found != siblings.end()) {
        parent->removeChild(static_cast<std::size_t>(found - siblings.begin()));
    }
}

// A responder set explicitly wins, then the view's superview, then its window. It reads the field
// and not view(), so walking the chain never loads a view.
std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (auto explicitNext = Responder::nextResponder()) {
        return explicitNext;
    }
    if (!view_) {
        return nullptr;
    }
    if (auto parent = view_->superview()) {
        return parent;
    }
    return view_->window_.lock();
}

std::vector<std::shared_ptr<ViewController>> ViewController::controllersIn(
    const std::shared_ptr<View>& root) {
    std::vector<std::shared_ptr<ViewController>> controllers;
    if (!root) {
        return controllers;
    }
    // Walks depth first with parents before children. Subviews are pushed in reverse so that the
    // first is popped first: a root holding A and B, where A holds C, is visited as root, A, C, B.
    std::vector<std::shared_ptr<View>> stack{root};
    while (!stack.empty()) {
        auto view = stack.back();
        stack.pop_back();
        if (auto controller = view->viewController()) {
            controllers.push_back(controller);
        }
        const auto& children = view->subviews();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    return controllers;
}

// Only a settled controller starts a transition, so a repeated call sends nothing twice. The state
// changes before the callback, so a nested call already sees the transition under way.
void ViewController::sendWillAppear(const std::vector<std::shared_ptr<ViewController>>& controllers,
                                    bool appearing) {
    for (const auto& controller : controllers) {
        if (appearing && controller->state_ == State::disappeared) {
            controller->state_ = State::appearing;
            controller->viewWillAppear();
        } else if (!appearing && controller->state_ == State::appeared) {
            controller->state_ = State::disappearing;
            controller->viewWillDisappear();
        }
    }
}

// Completes only the transitions begun by sendWillAppear in the same direction; a controller that
// never got the will callback gets no did callback.
void ViewController::sendDidAppear(const std::vector<std::shared_ptr<ViewController>>& controllers,
                                   bool appearing) {
    for (const auto& controller : controllers) {
        if (appearing && controller->state_ == State::appearing) {
            controller->state_ = State::appeared;
            controller->viewDidAppear();
        } else if (!appearing && controller->state_ == State::disappearing) {
            controller->state_ = State::disappeared;
            controller->viewDidDisappear();
        }
    }
}

}  // namespace platform::ui
