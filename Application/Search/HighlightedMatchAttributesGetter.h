#pragma once

#include "Application/Search/GetsMatchAttributes.h"
#include "Application/Search/ThemeMemo.h"

namespace velmar {

// White on both themes: for rows drawn highlighted.
platform::TextAttributes highlightedMatchAttributes(Theme theme);

// The getter of rows drawn highlighted.
class HighlightedMatchAttributesGetter final : public GetsMatchAttributes {
public:
    explicit HighlightedMatchAttributesGetter(ThemeMemo::Function function = highlightedMatchAttributes)
        : getMatchAttributes_(std::move(function)) {}
    const platform::TextAttributes& getMatchAttributes(Theme theme) override {
        return getMatchAttributes_(theme);
    }

private:
    ThemeMemo getMatchAttributes_;
};

}  // namespace velmar
