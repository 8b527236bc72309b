#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Resources/Coder.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/Responder.h"

// A view controller: owns a view loaded lazily, once, from the interface file (nib) of its name,
// and is told when its view loads and when it appears in and disappears from a shown window.
//
// Lifecycle, in the platform's order:
// - view() loads the view on first use: loadView() (by default the nib named nibName(), whose
//   builder connects the "view" outlet and the others), then viewDidLoad();
// - viewWillAppear(), viewDidAppear(): the view is about to enter / has entered a visible window
//   (the window is ordered in, or the view is added to a view of an ordered-in window, or its tab
//   is selected);
// - viewWillDisappear(), viewDidDisappear(): the reverse (window closed or ordered out, view
//   removed, another tab selected). Selecting a tab tells the old page it will disappear and the
//   new one it will appear, swaps them, then sends the two "did" calls in the same order.
// Each call comes once per transition; views of child controllers follow their place in the tree.
namespace platform::ui {

class View;

class ViewController : public Responder {
public:
    // A controller whose view comes from the nib `nibName` (by default the class's own name).
    explicit ViewController(std::string nibName = {}, std::optional<Bundle> bundle = std::nullopt);
    explicit ViewController(const Coder& coder);
    ~ViewController() override;

    const std::string& nibName() const { return nibName_; }
    const std::optional<Bundle>& nibBundle() const { return bundle_; }

    // The view, loaded on first use.
    std::shared_ptr<View> view();
    // Sets the view without loading (viewDidLoad is not called for a view set this way).
    void setView(const std::shared_ptr<View>& view);
    bool isViewLoaded() const { return view_ != nullptr; }
    // Loads the nib; a nib that connects no view stops the process. Override to make the view in
    // code (call setView).
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}
    // Whether the view is in a visible window (between viewDidAppear and viewWillDisappear).
    bool isAppeared() const { return state_ == State::appeared; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) {
        displayMayHaveChanged();
        title_ = std::move(title);
    }

    // ---- Children

    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    std::shared_ptr<ViewController> parent() const { return parent_.lock(); }
    void addChild(const std::shared_ptr<ViewController>& child);
    void insertChild(const std::shared_ptr<ViewController>& child, std::size_t index);
    void removeChild(std::size_t index);
    void removeFromParent();

    std::shared_ptr<Responder> nextResponder() const override;

    // ---- The kit's appearance bookkeeping (views and windows call these)

    // The controllers whose views are in a subtree, parents before children.
    static std::vector<std::shared_ptr<ViewController>> controllersIn(const std::shared_ptr<View>& root);
    static void sendWillAppear(const std::vector<std::shared_ptr<ViewController>>& controllers,
                               bool appearing);
    static void sendDidAppear(const std::vector<std::shared_ptr<ViewController>>& controllers,
                              bool appearing);

private:
    enum class State { disappeared, appearing, appeared, disappearing };

    void loadViewIfNeeded();

    std::string nibName_;
    std::optional<Bundle> bundle_;
    std::shared_ptr<View> view_;
    bool loading_ = false;
    bool didLoad_ = false;
    State state_ = State::disappeared;
    std::string title_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::weak_ptr<ViewController> parent_;

    friend class Nib;
    friend class NibLoader;
};

}  // namespace platform::ui
