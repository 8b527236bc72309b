#include "Application/Search/GetsMatchAttributes.h"

namespace velmar {
namespace {

platform::TextAttributes underlined(platform::Color color) {
    platform::TextAttributes attributes;
    attributes.underlineColor = color;
    attributes.underlineStyle = platform::UnderlineStyle::single;
    return attributes;
}

}  // namespace

const platform::TextAttributes& ThemeMemo::operator()(Theme theme) {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(theme);
    if (found == entries_.end()) {
        found = entries_.emplace(theme, function_(theme)).first;
    }
    return found->second;
}

platform::TextAttributes standardMatchAttributes(Theme theme) {
    return underlined(theme == Theme::dark ? platform::Color::white() : platform::Color::black());
}

platform::TextAttributes highlightedMatchAttributes(Theme) {
    return underlined(platform::Color::white());
}

platform::TextAttributes ThemeColorMatchAttributesGetter::themeColorMatchAttributes(Theme theme) const {
    return underlined(underlineColorFunction_(theme));
}

const platform::TextAttributes& ThemeColorMatchAttributesGetter::getMatchAttributes(Theme theme) {
    std::call_once(memoMade_, [this] {
        getMatchAttributes_ =
            std::make_unique<ThemeMemo>([this](Theme theme) { return themeColorMatchAttributes(theme); });
    });
    return (*getMatchAttributes_)(theme);
}

}  // namespace velmar
