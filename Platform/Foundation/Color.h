#pragma once

#include <string>

// A colour as red, green, blue and alpha components (0 to 1, not clamped). A grey made from a white
// level has equal red, green and blue, so the grey 1.0 and the RGB colour (1, 1, 1) are the same
// colour; two colours are equal when all four components are.
namespace platform {

class Color {
public:
    // A grey of the white level, from 0 (black) to 1 (white).
    static Color grey(double white, double alpha = 1.0) { return Color(white, white, white, alpha); }
    static Color rgb(double red, double green, double blue, double alpha = 1.0) {
        return Color(red, green, blue, alpha);
    }

    // The platform's named colours.
    static Color black() { return grey(0.0); }
    static Color white() { return grey(1.0); }
    static Color gray() { return grey(0.5); }
    static Color lightGray() { return grey(2.0 / 3.0); }
    static Color darkGray() { return grey(1.0 / 3.0); }
    static Color clear() { return grey(0.0, 0.0); }
    static Color red() { return rgb(1, 0, 0); }
    static Color green() { return rgb(0, 1, 0); }
    static Color blue() { return rgb(0, 0, 1); }

    double redComponent() const { return red_; }
    double greenComponent() const { return green_; }
    double blueComponent() const { return blue_; }
    double alphaComponent() const { return alpha_; }

    Color withAlphaComponent(double alpha) const { return Color(red_, green_, blue_, alpha); }

    bool operator==(const Color&) const = default;

    // "rgba(r, g, b, a)" with the components as numbers, for log lines and test messages.
    std::string description() const;

private:
    Color(double red, double green, double blue, double alpha)
        : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

    double red_;
    double green_;
    double blue_;
    double alpha_;
};

}  // namespace platform
