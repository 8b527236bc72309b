/*
 * Builds layout constraints, attaches them to a view and prints them in readable form. make() only
 * fills in the fields; setActive() then chooses the holder, the nearest view that contains both
 * items, and hands the constraint to it. Deactivating goes back through that holder. No layout is
 * computed here.
 */
#include "Platform/UI/Views/LayoutConstraint.h"

#include <cstdio>
#include <vector>

#include "Platform/UI/Views/View.h"

namespace platform::ui {

// The result is inactive until setActive(true). A null toItem gives a constraint on one item
// alone, such as a fixed width.
std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const std::shared_ptr<View>& item,
                                                         LayoutAttribute attribute,
                                                         LayoutRelation relation,
                                                         const std::shared_ptr<View>& toItem,
                                                         LayoutAttribute toAttribute,
                                                         double multiplier,
                                                         double constant) {
    auto constraint = std::make_shared<LayoutConstraint>();
    constraint->firstItem_ = item;
    constraint->firstAttribute_ = attribute;
    constraint->relation_ = relation;
    constraint->secondItem_ = toItem;
    constraint->secondAttribute_ = toAttribute;
    constraint->multiplier_ = multiplier;
    constraint->constant_ = constant;
    return constraint;
}

void LayoutConstraint::setActive(bool active) {
    auto self = this->self<LayoutConstraint>();
    if (!active) {
        // Without a living holder there is nothing to detach from, so deactivating an inactive
        // constraint does nothing.
        if (auto holder = holder_.lock()) {
            holder->removeConstraint(self);
        }
        return;
    }
    // Keeps an active constraint from being added a second time.
    if (isActive()) {
        return;
    }
    auto first = firstItem();
    auto second = secondItem();
    // With no first item there is no view to start from, and the constraint stays inactive.
    if (!first) {
        return;
    }
    // A constraint on a single item is held by that item itself.
    std::shared_ptr<View> holder = first;
    if (second) {
        // Lists the first item and all its superviews, then climbs from the second item until it
        // meets one of them. For two labels in one panel, the climb from the second label stops at
        // the panel. Both lists start with the items themselves, so if one item contains the
        // other, the outer one is the holder. The raw pointers are only compared.
        std::vector<View*> ancestors;
        for (auto view = first; view; view = view->superview()) {
            ancestors.push_back(view.get());
        }
        holder = nullptr;
        for (auto view = second; view && !holder; view = view->superview()) {
            for (View* ancestor : ancestors) {
                if (ancestor == view.get()) {
                    holder = view;
                    break;
                }
            }
        }
        // The items share no ancestor, as when one is not in the view tree yet, so the first item
        // holds the constraint.
        if (!holder) {
            holder = first;
        }
    }
    holder->addConstraint(self);
}

std::string layoutAttributeName(LayoutAttribute attribute) {
    switch (attribute) {
        case LayoutAttribute::notAnAttribute:
            return "notAnAttribute";
        case LayoutAttribute::left:
            return "left";
        case LayoutAttribute::right:
            return "right";
        case LayoutAttribute::top:
            return "top";
        case LayoutAttribute::bottom:
            return "bottom";
        case LayoutAttribute::leading:
            return "leading";
        case LayoutAttribute::trailing:
            return "trailing";
        case LayoutAttribute::width:
            return "width";
        case LayoutAttribute::height:
            return "height";
        case LayoutAttribute::centerX:
            return "centerX";
        case LayoutAttribute::centerY:
            return "centerY";
        case LayoutAttribute::lastBaseline:
            return "lastBaseline";
        case LayoutAttribute::firstBaseline:
            return "firstBaseline";
    }
    // Reached for a value the switch does not name, so a description can still be printed.
    return "attribute";
}

std::string LayoutConstraint::description() const {
    // Prefers the identifier, falls back to the class name, and prints a missing view as nil.
    auto name = [](const std::shared_ptr<View>& view) {
        if (!view) {
            return std::string("nil");
        }
        return view->identifier().empty() ? view->className() : view->identifier();
    };
    const char* relation = relation_ == LayoutRelation::equal             ? "=="
                           : relation_ == LayoutRelation::lessThanOrEqual ? "<="
                                                                          : ">=";
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%g", multiplier_);
    std::string text = name(firstItem()) + "." + layoutAttributeName(firstAttribute_) + " " + relation + " ";
    // One-item constraints skip this part and read like "panel.width == 200"; two items read like
    // "label.leading == 1 × panel.leading + 8". If an attribute is set but the second item is
    // absent, the part is kept and shows nil.
    if (secondItem() || secondAttribute_ != LayoutAttribute::notAnAttribute) {
        text += std::string(numbers) + " × " + name(secondItem()) + "." +
                layoutAttributeName(secondAttribute_) + " + ";
    }
    // The buffer can be reused because the multiplier's text has already been copied into the
    // string. A negative constant prints after the plus sign, as in "+ -8".
    std::snprintf(numbers, sizeof numbers, "%g", constant_);
    return text + numbers;
}

}  // namespace platform::ui
