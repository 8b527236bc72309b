#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "Application/Theme/Theme.h"
#include "Platform/Foundation/TextAttributes.h"

namespace velmar {

// The attributes of a theme built once by a function and kept: at most one entry per theme, never
// cleared, so a theme change needs no invalidation.
class ThemeMemo {
public:
    using Function = std::function<platform::TextAttributes(Theme)>;

    explicit ThemeMemo(Function function) : function_(std::move(function)) {}

    const platform::TextAttributes& operator()(Theme theme);

private:
    Function function_;
    std::mutex mutex_;
    std::map<Theme, platform::TextAttributes> entries_;  // nodes stay put, so references stay valid
};

}  // namespace velmar
