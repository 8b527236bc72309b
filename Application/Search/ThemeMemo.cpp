/*
 * Builds a theme's attributes on first request while holding the lock, so the function must not
 * call this memo.
 */
#include "Application/Search/ThemeMemo.h"

namespace velmar {

const platform::TextAttributes& ThemeMemo::operator()(Theme theme) {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(theme);
    if (found == entries_.end()) {
        found = entries_.emplace(theme, function_(theme)).first;
    }
    return found->second;
}

}  // namespace velmar
