#pragma once

#include "Application/Search/GetsMatchAttributes.h"
#include "Application/Search/ThemeMemo.h"

namespace velmar {

// Black on the light theme, white on the dark one.
platform::TextAttributes standardMatchAttributes(Theme theme);

// The getter of rows drawn normally.
class StandardMatchAttributesGetter final : public GetsMatchAttributes {
public:
    explicit StandardMatchAttributesGetter(ThemeMemo::Function function = standardMatchAttributes)
        : getMatchAttributes_(std::move(function)) {}
    const platform::TextAttributes& getMatchAttributes(Theme theme) override {
        return getMatchAttributes_(theme);
    }

private:
    ThemeMemo getMatchAttributes_;
};

}  // namespace velmar
