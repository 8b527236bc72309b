#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "Application/Theme/Theme.h"
#include "Platform/Foundation/TextAttributes.h"

namespace velmar {

// The text attributes of a matched span for a theme: an underline colour and a single underline,
// nothing else.
class GetsMatchAttributes {
public:
    virtual ~GetsMatchAttributes() = default;

    // The same attributes (the same object) for the same theme every time.
    virtual const platform::TextAttributes& getMatchAttributes(Theme theme) = 0;
};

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

// Black on the light theme, white on the dark one.
platform::TextAttributes standardMatchAttributes(Theme theme);
// White on both themes: for rows drawn highlighted.
platform::TextAttributes highlightedMatchAttributes(Theme theme);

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
