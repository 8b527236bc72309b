/*
 * Holds the state of one menu entry and announces changes to it. The setters call
 * displayMayHaveChanged() before they write, and the getters return the stored fields. Ownership
 * runs downwards, from menu to item to submenu, while the links back to the target and the
 * containing menu are weak. Menu is a friend, so it can reach the private fields without going
 * through the setters.
 */
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Resources/Coder.h"
#include "Platform/UI/Resources/Object.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// An item of a menu: title, action and target, key equivalent, enabled, hidden, state, tag and an
// optional submenu.
namespace platform::ui {

// Declarations are enough here because the smart pointer members can hold incomplete types, and
// Menu.h in turn only declares MenuItem.
class Image;
class Menu;

class MenuItem : public Object {
public:
    explicit MenuItem(std::string title = {}, Selector action = {}, std::string keyEquivalent = {});
    explicit MenuItem(const Coder& coder);
    static std::shared_ptr<MenuItem> separator();

    const std::string& title() const { return title_; }
    void setTitle(std::string title) {
        displayMayHaveChanged();
        title_ = std::move(title);
    }
    const Selector& action() const { return action_; }
    void setAction(Selector action) {
        displayMayHaveChanged();
        action_ = std::move(action);
    }
    // Held weakly; none means the action goes up the responder chain.
    std::shared_ptr<Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<Object>& target) {
        displayMayHaveChanged();
        target_ = target;
    }
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key) {
        displayMayHaveChanged();
        keyEquivalent_ = std::move(key);
    }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) {
        displayMayHaveChanged();
        enabled_ = enabled;
    }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) {
        displayMayHaveChanged();
        hidden_ = hidden;
    }
    bool isSeparatorItem() const { return separator_; }
    // 0 off, 1 on, -1 mixed.
    int state() const { return state_; }
    void setState(int state) {
        displayMayHaveChanged();
        state_ = state;
    }
    int tag() const { return tag_; }
    void setTag(int tag) {
        displayMayHaveChanged();
        tag_ = tag;
    }
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(const std::shared_ptr<Image>& image) {
        displayMayHaveChanged();
        image_ = image;
    }

    std::shared_ptr<Menu> submenu() const { return submenu_; }
    void setSubmenu(const std::shared_ptr<Menu>& submenu);
    // Null once the menu is destroyed, so a caller must check the result.
    std::shared_ptr<Menu> menu() const { return menu_.lock(); }

private:
    friend class Menu;

    std::string title_;
    Selector action_;
    // Weak because a menu can be the target of its own items; an owning pointer would then keep
    // the menu and its items alive in a cycle.
    std::weak_ptr<Object> target_;
    std::string keyEquivalent_;
    bool enabled_ = true;
    bool hidden_ = false;
    bool separator_ = false;
    int state_ = 0;
    int tag_ = 0;
    std::shared_ptr<Image> image_;
    std::shared_ptr<Menu> submenu_;
    // The menu owns its items, so this link back must not own the menu.
    std::weak_ptr<Menu> menu_;
};

}  // namespace platform::ui
