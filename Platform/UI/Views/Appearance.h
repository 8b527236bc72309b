/*
 * Wraps an appearance name in a small value type. Two values are equal when their names are equal,
 * and isDark() judges by the name alone.
 */
#pragma once

#include <string>
#include <string_view>

// A named appearance of windows and views ("NSAppearanceNameVibrantDark").
namespace platform::ui {

class Appearance {
public:
    static constexpr std::string_view nameAqua = "NSAppearanceNameAqua";
    static constexpr std::string_view nameDarkAqua = "NSAppearanceNameDarkAqua";
    static constexpr std::string_view nameVibrantDark = "NSAppearanceNameVibrantDark";
    static constexpr std::string_view nameVibrantLight = "NSAppearanceNameVibrantLight";

    // Takes the name as given, without checking it against the constants above. An unknown or
    // empty name still gives a usable value, which isDark() counts as light.
    static Appearance named(std::string_view name) { return Appearance(std::string(name)); }
    static Appearance aqua() { return named(nameAqua); }
    static Appearance vibrantDark() { return named(nameVibrantDark); }
    static Appearance vibrantLight() { return named(nameVibrantLight); }

    const std::string& name() const { return name_; }
    // Whether text on it is drawn light (the dark appearances).
    bool isDark() const { return name_ == nameVibrantDark || name_ == nameDarkAqua; }

    bool operator==(const Appearance&) const = default;

private:
    // Private, so code that starts from a string goes through named().
    explicit Appearance(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

}  // namespace platform::ui
