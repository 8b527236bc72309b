#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Resources/Coder.h"
#include "Platform/UI/Resources/Object.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// An item (page) of a tab view: a label, an identifier and a view, or a view controller whose view
// the page shows.
namespace platform::ui {

class TabView;
class View;
class ViewController;

class TabViewItem : public Object {
public:
    explicit TabViewItem(std::string identifier = {});
    explicit TabViewItem(const Coder& coder);
    static std::shared_ptr<TabViewItem> withViewController(const std::shared_ptr<ViewController>& controller);

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) {
        displayMayHaveChanged();
        identifier_ = std::move(identifier);
    }
    const std::string& label() const { return label_; }
    void setLabel(std::string label) {
        displayMayHaveChanged();
        label_ = std::move(label);
    }

    // The page's view: the view controller's (loaded here) when there is one.
    std::shared_ptr<View> view();
    void setView(const std::shared_ptr<View>& view);
    std::shared_ptr<ViewController> viewController() const { return viewController_; }
    // Replaces the page's content; a selected page shows the new view at once.
    void setViewController(const std::shared_ptr<ViewController>& controller);

    std::shared_ptr<TabView> tabView() const { return tabView_.lock(); }

private:
    friend class TabView;

    std::string identifier_;
    std::string label_;
    std::shared_ptr<View> view_;
    std::shared_ptr<ViewController> viewController_;
    std::weak_ptr<TabView> tabView_;
};

}  // namespace platform::ui
