#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "Application/Search/GetsMatchAttributes.h"
#include "Application/Search/ThemeMemo.h"
#include "Platform/Foundation/Color.h"

namespace velmar {

// Underlines in a colour of the caller's choosing per theme (a cell's own text colour). Its memo is
// made on first use and belongs to this getter alone.
class ThemeColorMatchAttributesGetter final : public GetsMatchAttributes {
public:
    using ColorFunction = std::function<platform::Color(Theme)>;

    explicit ThemeColorMatchAttributesGetter(ColorFunction underlineColorFunction)
        : underlineColorFunction_(std::move(underlineColorFunction)) {}

    const platform::TextAttributes& getMatchAttributes(Theme theme) override;
    platform::TextAttributes themeColorMatchAttributes(Theme theme) const;

private:
    ColorFunction underlineColorFunction_;
    std::once_flag memoMade_;
    std::unique_ptr<ThemeMemo> getMatchAttributes_;
};

}  // namespace velmar
