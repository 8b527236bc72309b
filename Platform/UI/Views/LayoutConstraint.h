#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Resources/Object.h"

// A layout constraint as a record: item.attribute relation multiplier × otherItem.attribute +
// constant, with a priority. The kit keeps the constraints that views hold so that tests can read
// them; it solves none of them (frames are set directly).
namespace platform::ui {

class View;

enum class LayoutAttribute {
    notAnAttribute = 0,
    left = 1,
    right = 2,
    top = 3,
    bottom = 4,
    leading = 5,
    trailing = 6,
    width = 7,
    height = 8,
    centerX = 9,
    centerY = 10,
    lastBaseline = 11,
    firstBaseline = 12,
};

enum class LayoutRelation { lessThanOrEqual = -1, equal = 0, greaterThanOrEqual = 1 };

enum class LayoutOrientation { horizontal = 0, vertical = 1 };

using LayoutPriority = float;
namespace priority {
inline constexpr LayoutPriority required = 1000;
inline constexpr LayoutPriority defaultHigh = 750;
inline constexpr LayoutPriority defaultLow = 250;
inline constexpr LayoutPriority fittingSizeCompression = 50;
}  // namespace priority

class LayoutConstraint : public Object {
public:
    static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& item,
                                                  LayoutAttribute attribute,
                                                  LayoutRelation relation,
                                                  const std::shared_ptr<View>& toItem,
                                                  LayoutAttribute toAttribute,
                                                  double multiplier,
                                                  double constant);

    // The items are held weakly: the views own the constraints added to them.
    std::shared_ptr<View> firstItem() const { return firstItem_.lock(); }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutRelation relation() const { return relation_; }
    std::shared_ptr<View> secondItem() const { return secondItem_.lock(); }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    double multiplier() const { return multiplier_; }

    double constant() const { return constant_; }
    void setConstant(double constant) { constant_ = constant; }
    LayoutPriority priority() const { return priority_; }
    void setPriority(LayoutPriority priority) { priority_ = priority; }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // Whether a view holds it. Activating adds it to the nearest common ancestor of its items (the
    // first item when there is no second); deactivating removes it from the view that holds it.
    bool isActive() const { return holder_.lock() != nullptr; }
    void setActive(bool active);
    // The view that holds it.
    std::shared_ptr<View> holder() const { return holder_.lock(); }

    // "wrapperView.width <= 1.0 × view.width + 0.0" with the views' identifiers (or class names).
    std::string description() const;

    // Constructed through make().
    LayoutConstraint() = default;

private:
    friend class View;

    std::weak_ptr<View> firstItem_;
    LayoutAttribute firstAttribute_ = LayoutAttribute::notAnAttribute;
    LayoutRelation relation_ = LayoutRelation::equal;
    std::weak_ptr<View> secondItem_;
    LayoutAttribute secondAttribute_ = LayoutAttribute::notAnAttribute;
    double multiplier_ = 1;
    double constant_ = 0;
    LayoutPriority priority_ = priority::required;
    std::string identifier_;
    std::weak_ptr<View> holder_;
};

std::string layoutAttributeName(LayoutAttribute attribute);

}  // namespace platform::ui
