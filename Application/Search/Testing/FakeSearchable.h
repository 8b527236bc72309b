#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Switcher/MixedList/Searchable.h"

namespace velmar::testing {

// A searchable item of no particular kind: its attributes are made from display strings under the
// given keys, with the weight and bonus given. Counts how often its attributes were asked for.
class FakeSearchable final : public Searchable {
public:
    FakeSearchable(std::map<std::string, std::string> texts, double weight, double bonus)
        : texts_(std::move(texts)), weight_(weight), bonus_(bonus) {}

    SearchableAttributes searchableAttributes() const override {
        ++attributeReads;
        SearchableAttributes attributes;
        for (const auto& [key, text] : texts_) {
            attributes.emplace(key, SearchableAttribute(text));
        }
        return attributes;
    }
    double weight() const override { return weight_; }
    double bonus() const override { return bonus_; }

    const std::map<std::string, std::string>& texts() const { return texts_; }

    mutable int attributeReads = 0;

private:
    std::map<std::string, std::string> texts_;
    double weight_;
    double bonus_;
};

// A window-like item: "processName" and "windowTitle", weight 1.1, bonus 0.5.
inline std::shared_ptr<FakeSearchable> windowLike(std::string processName, std::string windowTitle) {
    return std::make_shared<FakeSearchable>(
        std::map<std::string, std::string>{{"processName", std::move(processName)},
                                           {"windowTitle", std::move(windowTitle)}},
        1.1, 0.5);
}

// An item with one attribute "text" and the given weight and bonus.
inline std::shared_ptr<FakeSearchable> single(std::string text, double weight = 1.1, double bonus = 0.5) {
    return std::make_shared<FakeSearchable>(std::map<std::string, std::string>{{"text", std::move(text)}},
                                            weight, bonus);
}

}  // namespace velmar::testing
